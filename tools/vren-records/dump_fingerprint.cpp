/*
 * Writes and finds the comment line that ties a dump to the bytes it came from, and words the
 * difference when they no longer match. fingerprintLine and fingerprintIn share the marker
 * constants and must agree on the form: decimal size, sixteen hexadecimal digits, then the path up
 * to the line's end. A line that departs from it is passed over and the search goes on.
 */
#include "dump_fingerprint.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/fnv1a.h"

namespace vren::records {
namespace {

constexpr std::string_view kStart = "# fingerprint ";
constexpr std::string_view kOf = " of ";

}  // namespace

Fingerprint fingerprintOf(std::string_view bytes, std::string file) {
    return {bytes.size(), fnv1a64(bytes), std::move(file)};
}

std::string fingerprintLine(const Fingerprint& f) {
    // A line break in the path would cut the comment line in two. The cast keeps bytes above 127
    // from turning negative where char is signed and so counting as control codes.
    if (std::any_of(f.file.begin(), f.file.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; })) {
        return {};
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(f.hash));
    return std::string(kStart) + std::to_string(f.sizeBytes) + " bytes " + hash + std::string(kOf) + f.file + "\n";
}

std::optional<Fingerprint> fingerprintIn(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        // Without a last line break find gives npos, which min turns into the end of the text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with(kStart)) continue;
        line.remove_prefix(kStart.size());
        Fingerprint f;
        auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), f.sizeBytes);
        const std::string_view middle = " bytes ";
        if (error != std::errc{} || std::string_view(next, line.data() + line.size()).substr(0, middle.size()) != middle) {
            continue;
        }
        next += middle.size();
        const auto [last, hashError] = std::from_chars(next, line.data() + line.size(), f.hash, 16);
        const std::string_view rest(last, line.data() + line.size());
        // Exactly sixteen digits, as %016llx pads them; a shorter or longer hash is no
        // fingerprint.
        if (hashError != std::errc{} || last != next + 16 || !rest.starts_with(kOf)) continue;
        f.file = std::string(rest.substr(kOf.size()));
        return f;
    }
    return std::nullopt;
}

std::string changeSince(const Fingerprint& dumped, const Fingerprint& now, int recordLength) {
    std::string text = std::to_string(dumped.sizeBytes) + " bytes then, " + std::to_string(now.sizeBytes) + " now";
    if (now.sizeBytes == dumped.sizeBytes) return text + ", other bytes";
    const bool more = now.sizeBytes > dumped.sizeBytes;
    const std::uint64_t difference = more ? now.sizeBytes - dumped.sizeBytes : dumped.sizeBytes - now.sizeBytes;
    // 1760 bytes then and 1600 now differ by 160, so records of 80 bytes give "2 records of 80
    // bytes fewer". A length of 0 or 1 gives no count, which also keeps 0 from the division.
    if (recordLength > 1 && difference % static_cast<std::uint64_t>(recordLength) == 0) {
        const std::uint64_t records = difference / static_cast<std::uint64_t>(recordLength);
        text += ", " + std::to_string(records) + (records == 1 ? " record" : " records") + " of " +
                std::to_string(recordLength) + " bytes " + (more ? "more" : "fewer");
    }
    return text;
}

}  // namespace vren::records
