#pragma once
// Acts on the next window of type T that appears, from a timer of the running modal loop:
// how the tests of the real dialogs close them without a user.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace meridant {

template <typename T>
void WhenShown(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action]() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<T*>(widget);
            if (window != nullptr && window->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(window);
                return;
            }
        }
    });
    timer->start();
}

}  // namespace meridant
