#pragma once

#include <QFont>
#include <QPushButton>

// The telemetry tree's unit button: it names the chosen variable and shows
// its value. Narrower than its text, the name gives way first, with an
// ellipsis, then with its colon; a value still longer than the room is cut
// at its end with an ellipsis, its unit first: cut at the start, it would
// read as another value. A coordinate keeps its hemisphere letter and
// loses digits instead. Its minimum holds a usual value whole and never
// depends on what it shows, so that no value, nor a unit a file states,
// widens its pane. A new value costs the same however long the name: what
// depends on the name alone is measured once per name and font.
class ValueButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    // The text is the name, ": " and the value; without a name the ": "
    // only when asked.
    void setNameAndValue(const QString &name, const QString &value, bool separated = false);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What fits in the text's room at the present width.
    QString fittedText() const;
    // The start of the name with an ellipsis within room pixels.
    QString elidedName(int room) const;
    // The button's size for a text whose content (as the push button
    // measures it) is that big, with room for the menu's arrow when asked.
    QSize sizeFor(const QString &text, const QSize &content, bool withMenu) const;
    int widthFor(const QString &text, bool withMenu) const;
    QSize nameSize() const;
    QSize contentSize() const;

    QString m_givenName; // as the caller gave it, to know it again
    QString m_name;      // on one line
    QString m_value;     // with the ": " before it
    mutable QSize m_nameSize; // invalid until measured in m_measuredFont
    mutable QFont m_measuredFont;
    mutable int m_measuredDpi = 0;
};
