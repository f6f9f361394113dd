// The two delegates of the telemetry tree's "Info" column on the real tree
// model: the unit editor and the unit drawn as a button.

#include "ButtonDelegateTableView.h"
#include "SensorsModel.h"
#include "TelemetryRecords.h"
#include "UnitSelectorDelegate.h"
#include "Units.h"

#include <QComboBox>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

constexpr quint32 Rx = 100001;

// The tree model, with the edits it was offered.
class RecordingModel : public SensorsModel
{
public:
    struct Edit
    {
        QModelIndex index;
        QVariant value;
        int role;
        bool accepted;
    };
    QList<Edit> edits;

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const bool accepted = SensorsModel::setData(index, value, role);
        edits.append({index, value, role, accepted});
        return accepted;
    }
};

// The bounding box of the pixels where two pictures differ.
QRect difference(const QImage &a, const QImage &b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class TestUnitDelegates : public QObject
{
    Q_OBJECT

    TelemetryDataPackage m_record;
    std::unique_ptr<RecordingModel> m_model;
    std::unique_ptr<QTreeView> m_view;

    QModelIndex info(int row) { return m_model->index(row, 2, m_model->index(0, 0)); }

    QStyleOptionViewItem option(const QRect &rect)
    {
        QStyleOptionViewItem o;
        o.initFrom(m_view->viewport());
        o.widget = m_view.get();
        o.rect = rect;
        o.state |= QStyle::State_Enabled;
        return o;
    }

    QImage painted(QStyledItemDelegate &delegate, const QModelIndex &index, const QRect &cell)
    {
        QImage image(cell.right() + 10, cell.bottom() + 10, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option(cell), index);
        painter.end();
        return image;
    }

private slots:
    void init()
    {
        m_record = TelemetryDataPackage();
        TelemetryVar *speed = addTestVariable(m_record, Rx, "Receiver", 1, "Speed", "m/s");
        addTestSamples(speed, 1, 0, {{10, 1000}});
        UnitKind kind;
        const int index = unitIndex(QStringLiteral("m/s"), QStringLiteral("km/h"), kind);
        QVERIFY(index > 0);
        speed->setUnitKind(kind, index);
        addTestSamples(addTestVariable(m_record, Rx, "Receiver", 2, "Current", "A"), 1, 0, {{3, 1000}});
        m_model = std::make_unique<RecordingModel>();
        m_model->sensorsChanged(&m_record.sensors());
        m_view = std::make_unique<QTreeView>();
        m_view->setModel(m_model.get());
        m_view->resize(400, 200);
    }

    void cleanup()
    {
        m_view.reset();
        m_model.reset();
    }

    void unitEditor()
    {
        UnitSelectorDelegate delegate;
        QWidget parent;
        const QStyleOptionViewItem o = option(QRect(0, 0, 100, 20));
        // No editor for a device row or a unit without a family.
        QVERIFY(!delegate.createEditor(&parent, o, m_model->index(0, 2)));
        QVERIFY(!delegate.createEditor(&parent, o, info(1)));

        QWidget *editor = delegate.createEditor(&parent, o, info(0));
        auto *combo = qobject_cast<QComboBox *>(editor);
        QVERIFY(combo);
        QCOMPARE(combo->parentWidget(), &parent);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, unitNames(QStringLiteral("m/s")));
        QCOMPARE(combo->currentText(), QStringLiteral("km/h"));
        QVERIFY(m_model->edits.isEmpty());

        // A choice goes to the model at once, which keeps the unit.
        combo->setCurrentText(QStringLiteral("kt."));
        QCOMPARE(m_model->edits.size(), 1);
        QCOMPARE(m_model->edits[0].index, info(0));
        QCOMPARE(m_model->edits[0].value.toString(), QStringLiteral("kt."));
        QCOMPARE(m_model->edits[0].role, int(Qt::EditRole));
        QVERIFY(!m_model->edits[0].accepted);
        QCOMPARE(info(0).data(Qt::EditRole).toString(), QStringLiteral("km/h"));
    }

    void buttonPainting()
    {
        ButtonDelegateTableView delegate(m_view.get());
        UnitSelectorDelegate plain;
        const QRect cell(10, 5, 200, 24);
        // The button is what the delegate draws beyond the plain item.
        const QRect button = difference(painted(delegate, info(0), cell), painted(plain, info(0), cell));
        QVERIFY(!button.isEmpty());
        const int textWidth = option(cell).fontMetrics.boundingRect(QStringLiteral("km/h")).width();
        QCOMPARE(button.right(), cell.right());
        QVERIFY2(qAbs(button.width() - (textWidth + 20)) <= 1,
                 qPrintable(QStringLiteral("%1 for text %2").arg(button.width()).arg(textWidth)));
        QVERIFY(button.top() >= cell.top() && button.bottom() <= cell.bottom());
        // Without a unit only the item; other columns as the plain delegate.
        QCOMPARE(painted(delegate, m_model->index(0, 2), cell), painted(plain, m_model->index(0, 2), cell));
        QCOMPARE(painted(delegate, m_model->index(0, 1, m_model->index(0, 0)), cell),
                 painted(plain, m_model->index(0, 1, m_model->index(0, 0)), cell));

        const QStyleOptionViewItem o = option(cell);
        const QSize base = plain.sizeHint(o, info(0));
        QCOMPARE(delegate.sizeHint(o, info(0)), QSize(base.width() + 2 * base.height(), base.height()));
        QCOMPARE(delegate.sizeHint(o, m_model->index(0, 0)), plain.sizeHint(o, m_model->index(0, 0)));
    }

    void buttonCorner()
    {
        QWidget window;
        auto *view = new QTreeView(&window);
        view->setModel(m_model.get());
        ButtonDelegateTableView delegate(view);
        QStyleOptionViewItem o = option(QRect(100, 40, 150, 24));
        o.widget = view;
        auto release = [&](QPointF at) {
            QMouseEvent event(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            return delegate.editorEvent(&event, m_model.get(), o, info(0));
        };
        // Outside the corner: handled, nothing opens.
        for (const QPointF &at : {QPointF(220, 50), QPointF(240, 40), QPointF(250.5, 50), QPointF(240, 70)})
            QVERIFY(release(at));
        QVERIFY(window.findChildren<QDialog *>().isEmpty());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(240, 50), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(delegate.editorEvent(&press, m_model.get(), o, info(0)));
        QVERIFY(window.findChildren<QDialog *>().isEmpty());

        QVERIFY(release(QPointF(240.4, 50)));
        const QList<QDialog *> boxes = window.findChildren<QDialog *>();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0]->isVisible());
        QCOMPARE(boxes[0]->geometry(), QRect(249 - 29, 40, 200, 200));
        boxes[0]->close();
    }
};

QTEST_MAIN(TestUnitDelegates)
#include "tst_unitdelegates.moc"
