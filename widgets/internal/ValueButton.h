#pragma once

#include <QPushButton>

// The telemetry tree's unit button: it names the chosen variable and shows
// its value. Narrower than its text, the name gives way first, with an
// ellipsis, and the value stays whole: cut, it would read as another value.
// Its minimum is the ellipsis and the whole value.
class ValueButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    // The text is the name, ": " and the value; without a name the ": "
    // only when asked.
    void setNameAndValue(const QString &name, const QString &value, bool separated = false);

    QSize minimumSizeHint() const override;
    // What the button paints at its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QString m_value; // with the ": " before it
};
