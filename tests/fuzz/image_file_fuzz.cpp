// An image data file (a face, a band) as the composer loads and draws it,
// and as vren-image describes and decodes it. A damaged file may stop the
// run or be refused; it may not read or write outside its array.
#include "fuzz_platform.h"
#include "vren-image/image_data_file.h"
#include "vren-image/image_info.h"
#include "platform/picture/image_layout.h"
#include "vren-image/tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vren;
    if (size > 2 * image_tool::kPictureArrayBytes) return -1;
    fuzz::writeDriveFile("VREN/FACES/FUZZ.FCE", fuzz::asText(data, size));
    fuzz::FuzzComposer f;
    fuzz::endsInFailureStop([&] {
        ImageArray face(kFaceImageWords);
        f.c.platform.files.loadImageFile("\\VREN\\FACES\\FUZZ.FCE", face.bytes());
        f.c.screen.drawImage(310, 230, face, 1);
        f.c.screen.drawImage(0, 0, face, 1);
    });
    try {
        (void)image_tool::describeImageFile(fuzz::asBytes(data, size));
        const auto picture = decodeImage(image_tool::imageFileData(fuzz::asBytes(data, size)));
        if (picture) {
            fuzz::require(picture->indices.size() == std::size_t(picture->width) * std::size_t(picture->height),
                          "a decoded picture of the wrong size");
            const auto again = decodeImage(encodeImage(*picture));
            fuzz::require(again && again->indices == picture->indices, "a picture that does not survive encoding");
        }
    } catch (const image_tool::ToolError&) {
    }
    return 0;
}
