// No display: the picture lives only in memory and in screenshots, the keys
// come only from a key script.
#include "platform/backend.h"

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
