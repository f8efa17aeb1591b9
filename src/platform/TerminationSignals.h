#pragma once
// The signals that end the program (SIGTERM, SIGHUP) reach it as a Qt signal on the UI thread,
// so that it can keep what is unsaved first. The handler itself only writes the signal's number
// to a pipe, which is all a signal handler may safely do.

#include <QObject>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

namespace dedid::platform {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::initializer_list<int> signalNumbers,
                                QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Ends the process by `signalNumber` as its default action would, so that whoever sent it
    // sees the program ended by it.
    [[noreturn]] static void endBy(int signalNumber);

signals:
    void received(int signalNumber);

private:
    QSocketNotifier* notifier_;
    std::vector<int> numbers_;
};

} // namespace dedid::platform
