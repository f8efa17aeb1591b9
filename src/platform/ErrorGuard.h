#pragma once
// Every event handler runs inside this guard: an exception ends the handler, is shown in the
// standard error box and the program goes on. No exception ever reaches Qt's event loop.

#include <QString>
#include <exception>
#include <functional>

namespace dedid::platform {

void setErrorReporter(std::function<void(const QString&)> reporter);
void reportError(const QString& text);

template <typename F> void guarded(F&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(QStringLiteral("不明なエラーが発生しました。"));
    }
}

} // namespace dedid::platform
