// The text sources of `vren-records`: the configuration source and the
// hand-over source. A source may be refused with its line; one that is taken
// gives whole records.
#include "fuzz_platform.h"
#include "vren-records/record_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vren;
    if (size > 20000) return -1;
    const std::string_view source = fuzz::asText(data, size);
    try {
        fuzz::require(records::configFileBytes(source).size() % 80 == 0, "a configuration file of part records");
    } catch (const records::SourceError& e) {
        fuzz::require(e.line >= 1, "a source fault without its line");
    }
    try {
        fuzz::require(records::handoverRecordBytes(source).size() == 1676, "a hand-over record of the wrong size");
    } catch (const records::SourceError& e) {
        fuzz::require(e.line >= 1, "a source fault without its line");
    }
    return 0;
}
