/*
 * Reads a file in binary mode, so line ends and zero bytes come through unchanged.
 */
#include "test_helpers.h"

#include <fstream>
#include <iterator>

namespace vren::test {

std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vren::test
