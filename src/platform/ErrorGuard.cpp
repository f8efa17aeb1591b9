#include "platform/ErrorGuard.h"

#include <QDebug>
#include <algorithm>
#include <vector>

namespace dedid::platform {
namespace {
// Those alive, the newest last. Handlers run on the user-interface thread only.
std::vector<const ErrorReporter*>& liveReporters() {
    static std::vector<const ErrorReporter*> live;
    return live;
}
} // namespace

ErrorReporter::ErrorReporter(std::function<void(const QString&)> show) : show_(std::move(show)) {
    liveReporters().push_back(this);
}

ErrorReporter::~ErrorReporter() {
    auto& live = liveReporters();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void reportError(const QString& text) {
    const auto& live = liveReporters();
    if (!live.empty()) {
        try {
            live.back()->show_(text);
            return;
        } catch (...) {
        }
    }
    qWarning().noquote() << text;
}

} // namespace dedid::platform
