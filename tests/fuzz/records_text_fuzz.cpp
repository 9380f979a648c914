// The text forms of `vren-records`: the configuration source and the sources
// of the hand-over and the outgoing record, read, with the dump's fingerprint
// line, and any file's bytes dumped to a source and read back. A source may be refused with the lines of its
// faults; a dump of any bytes reads back to those same bytes.
#include "config_source.h"
#include "dump_fingerprint.h"
#include "field_source.h"
#include "fuzz_platform.h"
#include "source_text.h"

namespace {

void readSource(const std::function<std::string()>& read) {
    try {
        (void)read();
    } catch (const vren::records::SourceFaults& e) {
        vren::fuzz::require(!e.faults.empty(), "a refusal without a fault");
        for (const auto& fault : e.faults) vren::fuzz::require(fault.line >= 1, "a source fault without its line");
    }
}

void requireDumpReadsBack(std::string_view bytes) {
    using namespace vren::records;
    std::size_t partial = 0;
    const std::string config = configSource(bytes, partial);
    vren::fuzz::require(configFileBytes(config) == bytes.substr(0, bytes.size() - partial),
                        "a configuration dump that does not read back");
    for (const RecordLayout* layout : {&handoverLayout(), &outgoingLayout()}) {
        vren::fuzz::require(fieldRecordBytes(*layout, fieldRecordSource(*layout, bytes)) == bytes,
                            "a record dump that does not read back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vren::records;
    if (size > 20000) return -1;
    const std::string_view input = vren::fuzz::asText(data, size);
    readSource([&] { return configFileBytes(input); });
    readSource([&] { return fieldRecordBytes(handoverLayout(), input); });
    readSource([&] { return fieldRecordBytes(outgoingLayout(), input); });
    // The fingerprint line a source carries, and the one a dump of these bytes writes.
    (void)fingerprintIn(input);
    const Fingerprint own = fingerprintOf(input, "/drive/VREN/VREN-CFG.DAT");
    const auto back = fingerprintIn(fingerprintLine(own));
    vren::fuzz::require(back && back->sameBytes(own) && back->file == own.file, "a fingerprint that does not read back");
    try {
        requireDumpReadsBack(input);
    } catch (const SourceFaults& e) {
        vren::fuzz::require(false, "a dump that its own reader refuses");
    }
    return 0;
}
