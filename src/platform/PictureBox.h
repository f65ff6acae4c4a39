#pragma once
// PLACEHOLDER until the picture box lands.
#include "platform/Control.h"
#include <QColor>
#include <QObject>
#include <QWidget>
#include <memory>
#include <vector>
namespace platform {
class LineShape {
public:
    double X1() const { return m_x1; }
    double Y1() const { return m_y1; }
    double X2() const { return m_x2; }
    double Y2() const { return m_y2; }
    QString Tag() const { return m_tag; }
    void SetBorderWidth(int) {}
    void SetBorderStyle(int) {}
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    QString m_tag;
};
class PictureBox : public QObject, public Control {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent) : Control(new QWidget(parent)) {}
    QWidget* Container() const { return Widget(); }
    void SetBackColor(QColor) {}
    void SetFillColor(QColor) {}
    LineShape* AddLine(double x1, double y1, double x2, double y2, const QString& sTag = {})
    {
        m_lines.push_back(std::make_unique<LineShape>());
        auto* l = m_lines.back().get();
        l->m_x1 = x1; l->m_y1 = y1; l->m_x2 = x2; l->m_y2 = y2; l->m_tag = sTag;
        return l;
    }
    std::vector<std::unique_ptr<LineShape>> m_lines;
};
} // namespace platform
