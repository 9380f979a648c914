#include "platform/assembled_platform.h"

#include "platform/run_end.h"

namespace vren {

AssembledPlatform::AssembledPlatform(const PlatformParts& parts)
    : files(parts.drive, parts.currentDirectory),
      fixedClock_(parts.fixedClock ? std::optional<FixedClock>(*parts.fixedClock) : std::nullopt),
      keyboard_(parts.backend, parts.keys, parts.idleLimit, parts.steadyNow),
      console_(parts.backend, parts.console),
      platform_{parts.screen, keyboard_, files, clock(), random, console_} {}

const Clock& AssembledPlatform::clock() const {
    if (fixedClock_) return *fixedClock_;
    return systemClock_;
}

std::string AssembledPlatform::PollingKeyboard::readKey() {
    checkOutsideEnd();  // before a present: the display may be gone or given back
    backend_.present();
    checkBreak();
    std::string key = keys_.readKey();
    if (idleLimit_) watchIdle(!key.empty());
    return key;
}

// Each key starts the idle limit again; a poll after its end ends the run.
void AssembledPlatform::PollingKeyboard::watchIdle(bool keyCame) {
    const auto now = steadyNow_();
    if (keyCame || !idleEnd_) {
        idleEnd_ = now + *idleLimit_;
        backend_.endWaitsBy(*idleEnd_);
    } else if (now >= *idleEnd_) {
        requestOutsideEnd(OutsideEnd::idle);
        checkOutsideEnd();
    }
}

// Goes to the device even when keys_ is a script; without a device the key is dropped.
void AssembledPlatform::PollingKeyboard::setCloseKey(std::string key) {
    if (Keyboard* device = backend_.deviceKeyboard()) device->setCloseKey(std::move(key));
}

}  // namespace vren
