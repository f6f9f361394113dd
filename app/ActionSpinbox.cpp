#include "ActionSpinbox.h"

ActionSpinbox::ActionSpinbox(const QString &text, QObject *parent)
    : QWidgetAction(parent)
    , m_text(text)
{
}

QSpinBox *ActionSpinbox::spinBox()
{
    return m_spinBox.data();
}

QWidget *ActionSpinbox::createWidget(QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    m_spinBox = spin;
    return spin;
}
