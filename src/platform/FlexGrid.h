#pragma once
// PLACEHOLDER until the grid lands.
#include "platform/Control.h"
#include <QObject>
#include <QWidget>
#include <functional>
namespace platform {
class FlexGrid : public QObject, public Control {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent) : Control(new QWidget(parent)) {}
    long Rows() const { return 2; }
    void SetRows(long) {}
    long Cols() const { return 2; }
    void SetCols(long) {}
    bool Redraw() const { return true; }
    void SetRedraw(bool) {}
    QString TextMatrix(long, long) const { return {}; }
    void SetTextMatrix(long, long, const QString&) {}
};
} // namespace platform
