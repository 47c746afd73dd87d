#include "toolkit/Component.h"

#include <QVariant>

TComponent::TComponent(QObject* AOwner)
    : QObject(AOwner), FDesigning(AOwner && AOwner->property("Designing").toBool()) {}
