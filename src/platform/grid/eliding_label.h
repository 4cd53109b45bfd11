// ElidingLabel: a label for values that come from data. Its text is always plain
// text (a value holding "<h1>" shows those characters), and a text longer than
// its room ends in "…", with the whole text in its tooltip. It asks layouts for
// its text's full width but accepts less, so a narrow window elides instead of
// clipping mid-word. With word wrap on, it fills as many lines as its height
// holds and elides the last one.
#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>

namespace grid {

// A tooltip that shows `text` as written, markup and all.
QString plainTextToolTip(const QString& text);

class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // Whether the text, as laid out in the label's current size, is cut short.
    bool isElided() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Shown {
        QStringList lines;
        bool elided = false;
    };
    Shown layOut() const;
    QRect textRect() const;
};

}  // namespace grid
