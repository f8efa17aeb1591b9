#pragma once
// The rich-text editor control, offering what the program asks of it in the program's own terms.

#include <QColor>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QTextEdit>
#include <cstdint>

namespace dedid::platform {

// Members of a style set, one bit each.
enum FontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

enum class Pitch { Default = 0, Variable = 1, Fixed = 2 };

class RichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RichEdit(QWidget* parent = nullptr);

    void clearText();
    bool isModified() const;
    void setModified(bool modified);
    bool plainTextMode() const { return plainTextMode_; }
    void setPlainTextMode(bool on) { plainTextMode_ = on; }

    // The editor's default attributes: those of text that carries no format of its own.
    QColor defaultTextColor() const;
    void setDefaultTextColor(const QColor& color);
    int defaultSize() const;
    void setDefaultSize(int points);

    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);

    // The character format of the selection (of the insertion point without one).
    QString selFaceName() const;
    void setSelFaceName(const QString& face);
    int selSize() const;
    void setSelSize(int points);
    std::uint8_t selStyle() const;
    void setSelStyle(std::uint8_t style);
    QColor selColor() const;
    void setSelColor(const QColor& color);
    Pitch selPitch() const;
    void setSelPitch(Pitch pitch);

    // Loads a file; returns whether its content was read as plain text. A load that fails
    // throws and leaves the editor as it was.
    bool loadFromFile(const QString& path);
    void saveToFile(const QString& path);

    // Key combinations that belong to the window's commands, not to the editor's own handling.
    void setCommandShortcuts(const QList<QKeySequence>& keys) { commandShortcuts_ = keys; }

signals:
    void keyDown();
    void mouseMoved();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QTextCharFormat selectionFormat() const;
    void mergeSelectionFormat(const QTextCharFormat& format);

    bool plainTextMode_ = false;
    QList<QKeySequence> commandShortcuts_;
};

} // namespace dedid::platform
