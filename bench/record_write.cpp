// One record write into a record file of a given length: the wall time and
// the peak memory of the process, so that the cost of a write can be seen
// against the length of the file it changes. Built and run by
// record_write.sh:  record_write FILE RECORD_LENGTH RECORD_NUMBER
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files/files.h"
#include "platform/run_end.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: record_write FILE RECORD_LENGTH RECORD_NUMBER\n");
        return 2;
    }
    const std::filesystem::path file = std::filesystem::absolute(argv[1]);
    const int recordLength = std::atoi(argv[2]);
    const int recordNumber = std::atoi(argv[3]);
    vren::Files files(file.parent_path(), file.parent_path());
    try {
        const auto started = std::chrono::steady_clock::now();
        vren::RecordFile records(files, file.filename().string(), recordLength);
        records.replace(recordNumber, std::string(static_cast<std::size_t>(recordLength), 'N'));
        records.close();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("%.2f ms, peak memory %ld KiB\n", took.count(), usage.ru_maxrss);
    } catch (const vren::FailureStop& failure) {
        std::fprintf(stderr, "record_write: %s\n", failure.text.c_str());
        return 1;
    }
    return 0;
}
