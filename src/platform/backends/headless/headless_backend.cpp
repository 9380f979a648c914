#include "platform/backends/headless/headless_backend.h"

namespace vren {
namespace {

class HeadlessBackend final : public Backend {
public:
    Keyboard* deviceKeyboard() override { return nullptr; }
    void present() override {}
    void restore() override {}
    // Nobody is there to press the key.
    bool failureWaitsForKey(bool) const override { return false; }
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(Screen&) { return std::make_unique<HeadlessBackend>(); }

}  // namespace vren
