// Compares two PNG files of the same size pixel by pixel:
//   compare_png A.png B.png [tolerance]
// Exit 0 when no channel of any pixel differs by more than the tolerance (2 by
// default), 1 when one does, 2 when a file cannot be read or the sizes differ.
// It prints the largest difference found.

#include <lodepng.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: compare_png A.png B.png [tolerance]\n");
        return 2;
    }
    const int tolerance = argc > 3 ? atoi(argv[3]) : 2;
    std::vector<unsigned char> a;
    std::vector<unsigned char> b;
    unsigned aw = 0;
    unsigned ah = 0;
    unsigned bw = 0;
    unsigned bh = 0;
    if (lodepng::decode(a, aw, ah, argv[1]) != 0 || lodepng::decode(b, bw, bh, argv[2]) != 0) {
        fprintf(stderr, "compare_png: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    if (aw != bw || ah != bh) {
        fprintf(stderr, "compare_png: %ux%u against %ux%u\n", aw, ah, bw, bh);
        return 2;
    }
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int difference = abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
        worst = difference > worst ? difference : worst;
    }
    printf("largest channel difference %d (tolerance %d) over %ux%u pixels\n", worst, tolerance, aw, ah);
    return worst <= tolerance ? 0 : 1;
}
