#include "support/RecordingPlatform.h"

#include "ui/Form.h"

#include <QCoreApplication>

void RecordingPlatform::message(const QString& text)
{
    messages << text;
    if (onMessage)
        onMessage(text);
}

void RecordingPlatform::showModal(ui::Form& form)
{
    modalClasses << QString::fromLatin1(form.metaObject()->className());
    form.show();
    QCoreApplication::processEvents();
    if (!form.isClosed() && !scripts.empty()) {
        ModalScript script = std::move(scripts.front());
        scripts.pop_front();
        script(form);
    }
    if (!form.isClosed())
        form.closeForm();
    form.hide();
}

RecordingPlatform& testPlatform()
{
    static RecordingPlatform p;
    return p;
}
