/*
 * Hooks the forms layer's boxes and beeps into two lists while the recorder lives and unhooks them
 * on destruction; texts() lists the box texts.
 */
#include "boxes.h"

BoxRecorder::BoxRecorder()
{
    forms::setBoxHook([this](const forms::ShownBox &box) { boxes.append(box); });
    forms::setBeepHook([this](int type) { beeps.append(type); });
}

BoxRecorder::~BoxRecorder()
{
    forms::setBoxHook({});
    forms::setBeepHook({});
}

QStringList BoxRecorder::texts() const
{
    QStringList result;
    for (const forms::ShownBox &box : boxes)
        result.append(box.text);
    return result;
}

void BoxRecorder::clear()
{
    boxes.clear();
    beeps.clear();
}
