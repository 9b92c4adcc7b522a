#pragma once

#include <QString>

namespace fex::ui {

// Gives a widget or action the object name by which tests and saved settings find it, and
// hands it back, so that it can be named where it is made.
template <typename Object>
Object* Named(Object* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

}  // namespace fex::ui
