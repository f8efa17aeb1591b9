#pragma once
// Every event handler runs inside this guard: an exception ends the handler, is shown in the
// standard error box and the program goes on. No exception ever reaches Qt's event loop.

#include <QObject>
#include <QString>
#include <exception>
#include <functional>

namespace dedid::platform {

// Shows the errors of guarded handlers for as long as it lives, typically as a member of the
// window that owns the error box. While several live, the newest shows them; with none, they
// go to the log.
class ErrorReporter {
public:
    explicit ErrorReporter(std::function<void(const QString&)> show);
    ~ErrorReporter();
    ErrorReporter(const ErrorReporter&) = delete;
    ErrorReporter& operator=(const ErrorReporter&) = delete;

private:
    friend void reportError(const QString& text);
    std::function<void(const QString&)> show_;
};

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

// Runs `handler` on each `signal` of `sender`, inside the guard, for as long as `context` lives:
// the one way an event handler is connected.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection onEvent(const QObject* context, Sender* sender, Signal signal,
                                Handler handler) {
    return QObject::connect(sender, signal, context, [handler] { guarded(handler); });
}

} // namespace dedid::platform
