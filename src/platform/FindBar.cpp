#include "platform/FindBar.h"

#include "platform/Aside.h"
#include "platform/RichEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <vector>

namespace dedid::platform {
namespace {

// Longer selections are rarely what one wants to find again, and do not fit the field.
constexpr qsizetype kLongestSeed = 200;
// A longer text is folded for searching aside.
constexpr qsizetype kLongestFoldedAtOnce = 1 << 20;
// The matches a first slice of Replace All replaces where all the text has one format.
constexpr qsizetype kFirstReplacedByLine = 1024;
// The matches a first slice replaces one at a time, each in its own format; no more are replaced
// at once.
constexpr qsizetype kFirstReplaced = 1024;

std::u16string_view utf16(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.constData()), static_cast<std::size_t>(s.size())};
}

// The format of the character at `position`, which a replacement of it takes.
QTextCharFormat formatAt(QTextDocument* document, int position) {
    QTextCursor c(document);
    c.setPosition(position + 1);
    return c.charFormat();
}

} // namespace

// The bar's buttons, which only the set-up and the wiring need to name.
struct FindBar::Buttons {
    QPushButton* previous;
    QPushButton* next;
    QPushButton* replaceOne;
    QPushButton* replaceEvery;
    QToolButton* close;
};

FindBar::FindBar(RichEdit& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("FindBar"));
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("findText"));
    find_->setClearButtonEnabled(true);
    replace_ = new QLineEdit(this);
    replace_->setObjectName(QStringLiteral("replaceText"));
    replace_->setClearButtonEnabled(true);
    // Made in the order the focus goes through them.
    Buttons buttons = makeButtons();
    matchCase_ = new QCheckBox(QStringLiteral("大文字と小文字を区別"), this);
    matchWidth_ = new QCheckBox(QStringLiteral("全角と半角を区別"), this);
    anyKana_ = new QCheckBox(QStringLiteral("ひらがなとカタカナを区別しない"), this);
    inSelection_ = new QCheckBox(QStringLiteral("選択範囲内"), this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("findStatus"));
    // A long message takes the room the row has and no more: a label that asked for its whole
    // width would widen the window itself.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buttons.close = new QToolButton(this);
    buttons.close->setText(QStringLiteral("×"));
    buttons.close->setToolTip(QStringLiteral("閉じる (Esc)"));
    buttons.close->setAutoRaise(true);
    layOut(buttons);
    // The window keeps the size its user gave it when the bar opens: in a window narrower than the
    // bar, the bar's fields and boxes are narrowed instead.
    setMinimumWidth(1);
    showReplace(false);
    connectCommands(buttons);
}

FindBar::Buttons FindBar::makeButtons() {
    Buttons b{new QPushButton(QStringLiteral("前へ"), this),
              new QPushButton(QStringLiteral("次へ"), this),
              new QPushButton(QStringLiteral("置換"), this),
              new QPushButton(QStringLiteral("すべて置換"), this), nullptr};
    b.previous->setToolTip(QStringLiteral("前を検索 (Shift+F3)"));
    b.next->setToolTip(QStringLiteral("次を検索 (F3、Enter)"));
    for (QPushButton* button : {b.previous, b.next, b.replaceOne, b.replaceEvery})
        button->setAutoDefault(false);
    return b;
}

void FindBar::layOut(const Buttons& buttons) {
    auto* findLabel = new QLabel(QStringLiteral("検索:"), this);
    findLabel->setBuddy(find_);
    auto* replaceLabel = new QLabel(QStringLiteral("置換後:"), this);
    replaceLabel->setBuddy(replace_);
    auto* options = new QHBoxLayout;
    for (QCheckBox* box : {matchCase_, matchWidth_, anyKana_, inSelection_})
        options->addWidget(box);
    options->addWidget(status_, 1);

    replaceRow_ = new QWidget(this);
    auto* replaceLayout = new QHBoxLayout(replaceRow_);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->addWidget(replaceLabel);
    replaceLayout->addWidget(replace_, 1);
    replaceLayout->addWidget(buttons.replaceOne);
    replaceLayout->addWidget(buttons.replaceEvery);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(2);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(find_, 1);
    findRow->addWidget(buttons.previous);
    findRow->addWidget(buttons.next);
    layout->addLayout(findRow, 0, 0);
    layout->addWidget(buttons.close, 0, 1);
    layout->addWidget(replaceRow_, 1, 0);
    layout->addLayout(options, 2, 0);
}

void FindBar::connectCommands(const Buttons& buttons) {
    connect(find_, &QLineEdit::returnPressed, this, [this] {
        if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
    });
    connect(replace_, &QLineEdit::returnPressed, this, &FindBar::replace);
    connect(buttons.next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(buttons.previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(buttons.replaceOne, &QPushButton::clicked, this, &FindBar::replace);
    connect(buttons.replaceEvery, &QPushButton::clicked, this, &FindBar::replaceAll);
    connect(buttons.close, &QToolButton::clicked, this, &FindBar::close);
    connect(find_, &QLineEdit::textChanged, this, [this] { say({}); });
    connect(inSelection_, &QCheckBox::toggled, this, &FindBar::takeScope);
    // Any change to the text makes its folded copy stale.
    connect(&editor_, &QTextEdit::textChanged, this, [this] { searchText_.reset(); });
}

void FindBar::takeScope(bool inSelection) {
    scope_ = QTextCursor();
    if (!inSelection)
        return;
    scope_ = editor_.textCursor();
    if (!scope_.hasSelection()) {
        inSelection_->setChecked(false);
        say(QStringLiteral("選択範囲がありません。"));
    }
}

void FindBar::open(bool replace) {
    showReplace(replace);
    const QString selected = editor_.textCursor().selectedText();
    if (!selected.isEmpty() && selected.size() <= kLongestSeed &&
        !selected.contains(QChar::ParagraphSeparator) && !inSelection_->isChecked())
        find_->setText(selected);
    show();
    find_->selectAll();
    find_->setFocus();
}

void FindBar::close() {
    hide();
    editor_.setFocus();
}

void FindBar::showReplace(bool on) {
    replaceRow_->setVisible(on);
}

QString FindBar::status() const {
    return status_->text();
}

void FindBar::say(const QString& text) {
    status_->setText(text);
    // What a narrow bar cannot show whole stays readable on hovering.
    status_->setToolTip(text);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

text::SearchOptions FindBar::options() const {
    return {matchCase_->isChecked(), matchWidth_->isChecked(), !anyKana_->isChecked()};
}

const text::SearchText& FindBar::searchText() {
    if (!searchText_ || searchText_->options() != options()) {
        // Folding a text of megabytes takes tenths of a second, done aside while the window
        // paints; a short one is folded at once.
        const auto fold = [text = editor_.document()->toRawText(), options = options()] {
            return text::SearchText(utf16(text), options);
        };
        if (editor_.document()->characterCount() > kLongestFoldedAtOnce)
            searchText_.emplace(runAside(fold));
        else
            searchText_.emplace(fold());
    }
    return *searchText_;
}

std::pair<std::size_t, std::size_t> FindBar::scope() const {
    if (inSelection_->isChecked() && scope_.hasSelection())
        return {static_cast<std::size_t>(scope_.selectionStart()),
                static_cast<std::size_t>(scope_.selectionEnd())};
    return {0, static_cast<std::size_t>(editor_.document()->characterCount() - 1)};
}

bool FindBar::findNext() {
    return find(false);
}

bool FindBar::findPrevious() {
    return find(true);
}

bool FindBar::find(bool backward) {
    // The search covers the whole text, also while a text file's is still going in.
    editor_.finishFill();
    const QString pattern = find_->text();
    if (pattern.isEmpty()) {
        open(replaceRow_->isVisible());
        return false;
    }
    const text::SearchText& text = searchText();
    const auto [from, to] = scope();
    const QTextCursor cursor = editor_.textCursor();
    // The scope itself selected, as it was when the box was ticked: start at its edge.
    const bool atScope = inSelection_->isChecked() &&
                         cursor.selectionStart() == scope_.selectionStart() &&
                         cursor.selectionEnd() == scope_.selectionEnd();
    const std::size_t start = atScope ? (backward ? to : from)
                                      : static_cast<std::size_t>(backward ? cursor.selectionStart()
                                                                          : cursor.selectionEnd());
    const std::u16string_view p = utf16(pattern);
    auto match = backward ? text.findBackward(p, from, std::clamp(start, from, to))
                          : text.findForward(p, std::clamp(start, from, to), to);
    bool wrapped = false;
    if (!match) {
        match = backward ? text.findBackward(p, from, to) : text.findForward(p, from, to);
        wrapped = match.has_value();
    }
    if (!match) {
        say(QStringLiteral("「%1」は見つかりません。").arg(pattern));
        return false;
    }
    select(*match);
    say(wrapped ? (backward ? QStringLiteral("先頭まで検索したので、末尾から続けました。")
                            : QStringLiteral("末尾まで検索したので、先頭から続けました。"))
                : QString());
    return true;
}

void FindBar::select(const text::Match& m) {
    QTextCursor c(editor_.document());
    c.setPosition(static_cast<int>(m.start));
    c.setPosition(static_cast<int>(m.start + m.length), QTextCursor::KeepAnchor);
    editor_.setTextCursor(c);
    editor_.ensureCursorVisible();
}

void FindBar::replace() {
    if (editor_.isReadOnly()) {
        say(QStringLiteral("読み取り専用の文書は置換できません。"));
        return;
    }
    QTextCursor cursor = editor_.textCursor();
    if (cursor.hasSelection() && !find_->text().isEmpty()) {
        const auto start = static_cast<std::size_t>(cursor.selectionStart());
        const auto end = static_cast<std::size_t>(cursor.selectionEnd());
        const auto match = searchText().findForward(utf16(find_->text()), start, end);
        if (match && match->start == start && match->start + match->length == end) {
            cursor.insertText(replace_->text(),
                              formatAt(editor_.document(), cursor.selectionStart()));
            editor_.setTextCursor(cursor);
        }
    }
    findNext();
}

void FindBar::replaceEach(const std::vector<text::Match>& matches, const QString& replacement) {
    std::size_t end = matches.size();
    // From the last, so that the positions of those before stay as they were found.
    const auto slice = [&](qsizetype count) {
        const std::size_t stop =
            end > static_cast<std::size_t>(count) ? end - static_cast<std::size_t>(count) : 0;
        QTextCursor c(editor_.document());
        c.beginEditBlock();
        while (end > stop) {
            const text::Match& m = matches[--end];
            const int start = static_cast<int>(m.start);
            c.setPosition(start + 1);
            const QTextCharFormat format = c.charFormat();
            c.setPosition(start);
            c.setPosition(start + static_cast<int>(m.length), QTextCursor::KeepAnchor);
            c.insertText(replacement, format);
        }
        c.endEditBlock();
        return end > 0;
    };
    // Thousands of them, spread over a large document, take Qt a tenth of a second and more to
    // make and as long again to undo: they go in slices that the window paints between.
    if (matches.size() > static_cast<std::size_t>(kFirstReplaced))
        editor_.editInSlices(slice, kFirstReplaced);
    else
        editor_.changeLaidOutLater([&] { slice(kFirstReplaced); });
}

void FindBar::replaceByLine(const std::vector<text::Match>& matches, const QString& replacement) {
    QTextDocument* document = editor_.document();
    const QTextCharFormat format = formatAt(document, static_cast<int>(matches.front().start));
    std::size_t end = matches.size();
    // A slice replaces the matches of whole lines, about `count` of them, from the last.
    editor_.editInSlices(
        [&](qsizetype count) {
            const std::size_t stop =
                end > static_cast<std::size_t>(count) ? end - static_cast<std::size_t>(count) : 0;
            QTextCursor c(document);
            c.beginEditBlock();
            while (end > stop) {
                const QTextBlock block =
                    document->findBlock(static_cast<int>(matches[end - 1].start));
                const auto blockStart = static_cast<std::size_t>(block.position());
                std::size_t first = end - 1;
                while (first > 0 && matches[first - 1].start >= blockStart)
                    --first;
                const QString line = block.text();
                QString edited;
                std::size_t at = matches[first].start;
                for (std::size_t i = first; i < end; ++i) {
                    edited +=
                        QStringView(line).sliced(static_cast<qsizetype>(at - blockStart),
                                                 static_cast<qsizetype>(matches[i].start - at));
                    edited += replacement;
                    at = matches[i].start + matches[i].length;
                }
                c.setPosition(static_cast<int>(matches[first].start));
                c.setPosition(static_cast<int>(at), QTextCursor::KeepAnchor);
                c.insertText(edited, format);
                end = first;
            }
            c.endEditBlock();
            return end > 0;
        },
        kFirstReplacedByLine);
}

int FindBar::replaceAll() {
    editor_.finishFill();
    if (editor_.isReadOnly()) {
        say(QStringLiteral("読み取り専用の文書は置換できません。"));
        return 0;
    }
    const QString pattern = find_->text();
    if (pattern.isEmpty()) {
        open(true);
        return 0;
    }
    const auto [from, to] = scope();
    const text::SearchText& text = searchText();
    const auto findAll = [&] { return text.findAll(utf16(pattern), from, to); };
    // In a text of megabytes, aside too.
    const std::vector<text::Match> matches =
        text.size() > kLongestFoldedAtOnce ? runAside(findAll) : findAll();
    if (matches.empty()) {
        say(QStringLiteral("「%1」は見つかりません。").arg(pattern));
        return 0;
    }
    const QString replacement = replace_->text();
    if (editor_.showsPlainText())
        replaceByLine(matches, replacement);
    else
        replaceEach(matches, replacement);
    if (inSelection_->isChecked()) {
        // The scope grows or shrinks with what was put in; a replacement at its very start
        // would otherwise fall outside it.
        qsizetype grown = 0;
        for (const text::Match& m : matches)
            grown += replacement.size() - static_cast<qsizetype>(m.length);
        scope_.setPosition(static_cast<int>(from));
        scope_.setPosition(static_cast<int>(static_cast<qsizetype>(to) + grown),
                           QTextCursor::KeepAnchor);
    }
    const int count = static_cast<int>(matches.size());
    say(QStringLiteral("%1 件置換しました。").arg(count));
    return count;
}

} // namespace dedid::platform
