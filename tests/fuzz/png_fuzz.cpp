// A PNG as `vren-image encode` takes it: read, checked against what an image
// data file can hold, matched to the 16 colours and encoded, whole and cut to
// a rectangle. A PNG may be refused with a reason; no size in its header may
// make the tool take room it cannot use (the fuzzer's memory limit stops
// that).
#include <sstream>

#include "vren-image/commands.h"
#include "fuzz_platform.h"
#include "vren-image/tool_error.h"

namespace {

void encode(const vren::image_tool::EncodeRequest& request) {
    std::ostringstream notes;
    try {
        vren::image_tool::encodeCommand(request, notes);
    } catch (const vren::image_tool::ToolError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vren;
    if (size > 100000) return -1;
    fuzz::writeDriveFile("fuzz.png", fuzz::asText(data, size));
    const auto png = fuzz::fuzzDrive() / "fuzz.png";
    encode({png, fuzz::fuzzDrive() / "VREN/FACES/FUZZ.FCE", std::nullopt, image_tool::ColourMatch::nearest});
    encode({png, fuzz::fuzzDrive() / "GFX/COMPOSER.004", image_tool::CropRect{2, 3, 40, 20},
            image_tool::ColourMatch::exact});
    return 0;
}
