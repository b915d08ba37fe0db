// stb_image, the image loaders' peer in the benchmarks, compiled from its header here with the
// options of the benchmark's own build, so that it is optimised as our loaders are (Debian's
// prebuilt library is built with its own, lower, optimisation).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
