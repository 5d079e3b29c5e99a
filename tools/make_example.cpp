// Writes the example maze picture (PROBKI/wzor2.bmp) to the path given: the
// picture template followed by the pixel rows of the example maze; with a
// second path, the same maze as a level file (for the work folder, so menu
// choices 2 and 4 have a level to open).
#include <cstdio>
#include <fstream>

#include "example_maze.h"
#include "formats/level_format.h"
#include "formats/picture_format.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_example PICTURE [LEVEL]\n");
        return 2;
    }
    if (argc == 3) {
        const auto level = formats::encodeLevel(example::exampleMaze(), example::ExampleObstacleCount);
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(level.data()), static_cast<std::streamsize>(level.size()));
        if (!out) {
            std::fprintf(stderr, "make_example: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    auto bytes = formats::pictureTemplate();
    const auto pixels = formats::encodePixelRows(example::exampleMaze());
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_example: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
