#pragma once

#include <QPointer>
#include <QSpinBox>
#include <QWidgetAction>

// A menu or tool-bar entry that shows a spin box. Each container that
// shows the action gets a spin box of its own; the last one made is kept.
class ActionSpinbox : public QWidgetAction
{
    Q_OBJECT

public:
    ActionSpinbox(const QString &text, QObject *parent = nullptr);

    QString text() const { return m_text; }

public slots:
    // The spin box made last, or null before the action was placed or once
    // that spin box went with its container.
    QSpinBox *spinBox();

protected:
    QWidget *createWidget(QWidget *parent) override;

private:
    QString m_text;
    QPointer<QSpinBox> m_spinBox;
};
