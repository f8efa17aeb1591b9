#include "platform/ErrorGuard.h"

#include <QDebug>

namespace dedid::platform {
namespace {
std::function<void(const QString&)>& reporterSlot() {
    static std::function<void(const QString&)> reporter;
    return reporter;
}
} // namespace

void setErrorReporter(std::function<void(const QString&)> reporter) {
    reporterSlot() = std::move(reporter);
}

void reportError(const QString& text) {
    if (auto& r = reporterSlot()) {
        try {
            r(text);
            return;
        } catch (...) {
        }
    }
    qWarning().noquote() << text;
}

} // namespace dedid::platform
