#pragma once

#include <QPushButton>

// The telemetry tree's unit button: it names the chosen variable and shows
// its value. Narrower than its text, the name gives way first, with an
// ellipsis, then with its colon; a value still longer than the room is cut
// at its end with an ellipsis, its unit first: cut at the start, it would
// read as another value. Its minimum holds a usual value whole and never
// depends on what it shows, so that no value, nor a unit a file states,
// widens its pane.
class ValueButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    // The text is the name, ": " and the value; without a name the ": "
    // only when asked.
    void setNameAndValue(const QString &name, const QString &value, bool separated = false);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What fits in the text's room at the present width.
    QString fittedText() const;
    // The button's width for a text, as the style makes it, with room for
    // the menu's arrow when asked.
    int widthFor(const QString &text, bool withMenu) const;

    QString m_name;
    QString m_value; // with the ": " before it
};
