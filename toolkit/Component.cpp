// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Component.h"

#include <QVariant>

TComponent::TComponent(QObject* AOwner)
    : QObject(AOwner), FDesigning(AOwner && AOwner->property("Designing").toBool()) {}
