// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/PathLabel.h"

#include "modules/Paths.h"

#include <QLabel>

// Text and tool tip change together here, so neither is left over from an earlier path.
void ShowPathCaption(QLabel* label, const QString& path) {
    label->setText(PathCaption(path));
    label->setToolTip(path);
}

void ClearPathCaption(QLabel* label) {
    label->clear();
    label->setToolTip(QString());
}
