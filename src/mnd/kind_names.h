// The words mnd uses for each kind, indexed by the kind's code: its name,
// the name of its picture colour, and how a sentence names a cell of it.
#pragma once
#include <array>

namespace mnd {

struct KindWords {
    const char* name;    // "Wall"
    const char* colour;  // "black"
    const char* cell;    // "a wall"
};

constexpr std::array<KindWords, 6> KindNames = {{
    {"", "", ""},
    {"Wall", "black", "a wall"},
    {"Empty", "white", "empty"},
    {"Player", "blue", "the player"},
    {"Obstacle", "yellow", "an obstacle"},
    {"Goal", "red", "the goal"},
}};

}  // namespace mnd
