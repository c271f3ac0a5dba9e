#include "ui/Accessibility.h"

#include "ui/FixedLabel.h"
#include "ui/PictureBox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace ui {

namespace {

class AccessibleMark : public QAccessibleWidget {
public:
    explicit AccessibleMark(PictureBox* b) : QAccessibleWidget(b, QAccessible::CheckBox) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<PictureBox*>(widget())->hasPicture();
        return s;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override
    {
        if (name == toggleAction())
            static_cast<PictureBox*>(widget())->click();
    }
};

// A label reads as static text named by its text, as a QLabel does.
class AccessibleLabel : public QAccessibleWidget {
public:
    explicit AccessibleLabel(FixedLabel* l) : QAccessibleWidget(l, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<FixedLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// A picture that means nothing to a listener: no name and no mark (a background, the empty
// overlays over the exam's tiles).
bool isDecoration(const QWidget* w)
{
    const auto* box = qobject_cast<const PictureBox*>(w);
    return box && !box->isCheckable() && box->accessibleName().isEmpty();
}

// A screen or the question panel: its children as Qt lists them, less the decorations, which a
// screen reader would read as nameless images.
class AccessibleContainer : public QAccessibleWidget {
public:
    AccessibleContainer(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    int childCount() const override { return int(listed().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = listed();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        const QList<QWidget*> children = listed();
        for (int i = 0; i < children.size(); ++i)
            if (children[i] == child->object())
                return i;
        return -1;
    }

private:
    QList<QWidget*> listed() const
    {
        QList<QWidget*> out;
        for (QObject* o : widget()->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !isDecoration(w))
                out << w;
        return out;
    }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    // By class name: the widgets here sit below the screens and the panel and do not link them.
    if (object->inherits("ui::Form"))
        return new AccessibleContainer(static_cast<QWidget*>(object), QAccessible::Window);
    if (object->inherits("ui::QuestionPanel"))
        return new AccessibleContainer(static_cast<QWidget*>(object), QAccessible::Client);
    if (auto* l = qobject_cast<FixedLabel*>(object))
        return new AccessibleLabel(l);
    if (auto* box = qobject_cast<PictureBox*>(object)) {
        if (box->isCheckable())
            return new AccessibleMark(box);
        return new QAccessibleWidget(box, QAccessible::Graphic);
    }
    return nullptr;
}

}  // namespace

void installAccessibility()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(accessibleFactory);
    }
}

}  // namespace ui
