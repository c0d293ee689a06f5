#pragma once

#include "toolkit/icon_font.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QValidator;
class TextEditingController;

// A single-line input with an outline rounded at a given radius, a prefix icon at the start edge
// and a floating label: the label sits inside the outline while the field is empty and unfocused,
// and floats onto the outline (smaller, in a gap of the outline) once it has focus or text.
// Bound to a text-editing model, which it edits in place: text, caret and selection follow the
// field as the user edits, and the field follows the model when code changes it.
class OutlinedTextField final : public QWidget {
    Q_OBJECT
public:
    explicit OutlinedTextField(QWidget* parent = nullptr);

    void bind(TextEditingController* controller);
    TextEditingController* controller() const;

    QString labelText() const;
    void setLabelText(const QString& label);
    void setPrefixIcon(MaterialIcon icon, const QColor& color);
    void setTextColor(const QColor& color);
    void setCornerRadius(qreal radius);
    // The filter every edit goes through; not owned.
    void setValidator(const QValidator* validator);

    QLineEdit* lineEdit() const;
    // True once the label is floating on the outline (or moving there).
    bool isLabelFloating() const;
    // Where the prefix icon and the label are drawn now, in the field's coordinates.
    QRect prefixIconRect() const;
    QRectF labelRect() const;
    QColor labelColor() const;
    QColor outlineColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutEdit();
    void updateFloat(bool animate);
    void pushToController();
    void pullFromController();
    QRectF outlineRect() const;
    QRectF logicalLabelRect(qreal t) const;
    QFont labelFont(qreal t) const;
    QRect visual(const QRect& logical) const;
    QRectF visual(const QRectF& logical) const;
    bool hasFocusInside() const;

    QLineEdit* m_edit;
    QPointer<TextEditingController> m_controller;
    QString m_label;
    bool m_hasPrefix = false;
    MaterialIcon m_prefix = MaterialIcon::Abc;
    QColor m_prefixColor;
    qreal m_radius = 4;
    bool m_syncing = false;
    bool m_hovered = false;
    bool m_floatTarget = false;
    qreal m_float = 0; // 0: inside, 1: on the outline
    QVariantAnimation m_floatAnimation;
};
