// Writes the picture template ("planszow.dat") to the path given.
#include <cstdio>
#include <fstream>

#include "formats/picture_format.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_template OUTPUT\n");
        return 2;
    }
    const auto bytes = formats::pictureTemplate();
    // Binary mode keeps bytes equal to a newline from being translated on Windows.
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Close before the test: buffered bytes may fail to reach a full disk only at this flush.
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_template: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
