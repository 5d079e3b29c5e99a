// Writes the example maze picture (PROBKI/wzor2.bmp) to the path given: the
// picture template followed by the pixel rows of the example maze.
#include <cstdio>
#include <fstream>

#include "example_maze.h"
#include "picture/picture_format.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example OUTPUT\n");
        return 2;
    }
    auto bytes = picture::pictureTemplate();
    const auto pixels = picture::encodePixelRows(example::exampleMaze());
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
