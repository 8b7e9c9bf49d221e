/*
 * Implements a replay window that steps a plot through its points, using an AnimationHost that
 * holds the current step and shows it. A timer, started and stopped by the Animate button,
 * advances the host's step by the step size on each tick. The speed bar sets the timer's interval,
 * and the step bar both follows the step and lets the user drag to one. setStepRange fits the step
 * bar and the step size to a plot's point count. The tool window stays on top, places itself
 * beside its owner on first show, is deleted on close and tells the host when it is destroyed.
 */
#include "ui/AnimationForm.h"

#include "ui/AnimationHost.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace looplab {

namespace {

// A group box holding a horizontal track bar between two captions.
QGroupBox* makeTrackGroup(QWidget* parent, const QString& title, const char* name, QLabel*& left,
                          const QString& leftText, const char* leftName, QSlider*& slider,
                          const char* sliderName, QLabel*& right, const QString& rightText,
                          const char* rightName) {
    // The caption and slider pointers are handed back through the reference parameters. Only the
    // slider stretches, so the captions keep their natural width.
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    left = new QLabel(leftText, group);
    left->setObjectName(leftName);
    slider = new QSlider(Qt::Horizontal, group);
    slider->setObjectName(sliderName);
    slider->setTickPosition(QSlider::TicksBelow);
    right = new QLabel(rightText, group);
    right->setObjectName(rightName);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(8, 2, 8, 4);
    row->addWidget(left);
    row->addWidget(slider, 1);
    row->addWidget(right);
    return group;
}

} // namespace

TForm17::TForm17(AnimationHost* host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), host_(host) {
    setObjectName("TForm17");
    setWindowTitle("Animation");
    // Closing destroys the window, which runs the destructor and notifies the host.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont("Tahoma", 8));

    btn3 = new QPushButton("Animate", this);
    btn3->setObjectName("btn3");
    // Tag 0 means idle; btn3Click flips it to 1 while the timer runs.
    setBtn3Tag(0);

    lbl3 = new QLabel("Current Step", this);
    lbl3->setObjectName("lbl3");
    edt1 = new QLineEdit(this);
    edt1->setObjectName("edt1");
    edt1->setReadOnly(true);
    edt1->setFixedWidth(90);
    lbl3->setBuddy(edt1);

    grp4 = makeTrackGroup(this, "Animation Speed", "grp4", lbl1, "Slower", "lbl1", trckbr1,
                          "trckbr1", lbl2, "Faster", "lbl2");
    trckbr1->setRange(0, 10);
    trckbr1->setPageStep(1);
    // This is set before the signals are connected, so trckbr1Change does not run here. The 20 ms
    // interval set below is what speed 8 gives: (10 - 8) * 10.
    trckbr1->setValue(8);

    grp1 = makeTrackGroup(this, "Current Step", "grp1", lbl4, "First", "lbl4", trckbr2, "trckbr2",
                          lbl5, "Last", "lbl5");
    // The step bar and the spin box stay at a single value until setStepRange widens them.
    trckbr2->setRange(0, 0);
    trckbr2->setTickPosition(QSlider::NoTicks);

    btn1 = new QPushButton("Close", this);
    btn1->setObjectName("btn1");

    lblStepSize = new QLabel("Step Size", this);
    lblStepSize->setObjectName("lblStepSize");
    spnStepSize = new QSpinBox(this);
    spnStepSize->setObjectName("spnStepSize");
    spnStepSize->setRange(1, 1);
    spnStepSize->setValue(1);
    spnStepSize->setAccelerated(true);
    const QString stepHelp = "Steps each tick moves on; the speed sets how often it ticks.";
    spnStepSize->setToolTip(stepHelp);
    lblStepSize->setToolTip(stepHelp);
    lblStepSize->setBuddy(spnStepSize);

    tmrModetmr1 = new QTimer(this);
    tmrModetmr1->setObjectName("tmrModetmr1");
    tmrModetmr1->setInterval(20);

    auto* top = new QHBoxLayout;
    top->addWidget(btn3);
    top->addStretch(1);
    top->addWidget(lbl3);
    top->addWidget(edt1);

    // Close in the middle, the step size left of it.
    auto* bottom = new QGridLayout;
    auto* stepSize = new QHBoxLayout;
    stepSize->setSpacing(4);
    stepSize->addWidget(lblStepSize);
    stepSize->addWidget(spnStepSize);
    stepSize->addStretch(1);
    bottom->addLayout(stepSize, 0, 0);
    bottom->addWidget(btn1, 0, 1);
    // Column 2 stays empty but stretches like column 0, which keeps Close centred.
    bottom->setColumnStretch(0, 1);
    bottom->setColumnStretch(2, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    column->addLayout(top);
    column->addStretch(1);
    column->addWidget(grp4);
    column->addStretch(1);
    column->addWidget(grp1);
    column->addStretch(1);
    column->addLayout(bottom);

    setFixedSize(328, 203);

    connect(btn3, &QPushButton::clicked, this, &TForm17::btn3Click);
    connect(trckbr1, &QSlider::valueChanged, this, &TForm17::trckbr1Change);
    connect(tmrModetmr1, &QTimer::timeout, this, &TForm17::tmrModetmr1Timer);
    connect(trckbr2, &QSlider::valueChanged, this, &TForm17::trckbr2Change);
    connect(btn1, &QPushButton::clicked, this, &TForm17::btn1Click);
}

// FormDestroy: the host forgets this window.
TForm17::~TForm17() {
    tmrModetmr1->stop();
    if (host_ != nullptr) {
        host_->animationWindowDestroyed();
    }
}

int TForm17::defaultStepSize(int pointCount) {
    // This is a ceiling division, so a replay of pointCount points takes at most ticksPerReplay
    // ticks. Zero or very few points still give a step of 1.
    return std::max(1, (pointCount + ticksPerReplay - 1) / ticksPerReplay);
}

void TForm17::setStepRange(int pointCount) {
    // For 500 points, last is 499 and the step size may range from 1 to 499. No points gives last
    // 0 and a range of 1 to 1.
    const int last = std::max(pointCount - 1, 0);
    // A new plot gets the step size of its length; the same plot keeps the user's choice.
    spnStepSize->setRange(1, std::max(1, last));
    // A plot is recognised only by its point count, so another plot of the same length also keeps
    // the chosen step size.
    if (pointCount != stepSizeFor_) {
        stepSizeFor_ = pointCount;
        spnStepSize->setValue(defaultStepSize(pointCount));
    }
    selStart = 0;
    selEnd = last;
    // Narrowing the range would clamp the position and report it as a move; the current step
    // must stay where the host has it, so the bar follows it without reporting.
    const QSignalBlocker blocker(trckbr2);
    trckbr2->setRange(0, last);
    if (host_ != nullptr) {
        // Without a host, the bar keeps whatever position setRange clamped it to.
        trckbr2->setValue(std::clamp(host_->animationStep(), 0, last));
    }
}

void TForm17::setBtn3Tag(int tag) {
    btn3Tag = tag;
    // The tag is also stored as a dynamic property on the button, readable through
    // property("tag").
    btn3->setProperty("tag", tag);
}

void TForm17::showCurrentStep() {
    edt1->setText(QString::number(host_->animationStep()));
}

void TForm17::btn3Click() {
    if (btn3Tag == 0) {
        setBtn3Tag(1);
        btn3->setText("Stop");
        tmrModetmr1->start();
    } else {
        setBtn3Tag(0);
        btn3->setText("Animate");
        tmrModetmr1->stop();
    }
}

void TForm17::trckbr1Change() {
    const int p = trckbr1->value();
    // Speed 0 gives 100 ms and 8 gives 20 ms. Speed 10 uses 1 ms instead of the 0 the formula
    // would give.
    tmrModetmr1->setInterval(p == 10 ? 1 : (10 - p) * 10);
}

void TForm17::tmrModetmr1Timer() {
    // inTick_ stops a nested tick from running while this one is still updating the host and the
    // bar.
    if (host_ == nullptr || inTick_) {
        return;
    }
    inTick_ = true;
    // The last point is shown on the way past it, whatever the step size.
    const int step = host_->animationStep();
    const int last = trckbr2->maximum();
    int next = step + spnStepSize->value();
    // With last 499, step 490 and step size 20, next is clamped to 499. On the following tick step
    // equals last, so next becomes 519 unclamped and the host wraps it.
    if (step < last && next > last) {
        next = last;
    }
    host_->setAnimationStep(next);
    host_->showStep(); // wraps the step to 0 past the last point
    showCurrentStep();
    // Moving the bar reports the move like a drag does (trckbr2Change), which shows the same
    // step once more.
    trckbr2->setValue(host_->animationStep());
    inTick_ = false;
}

void TForm17::trckbr2Change() {
    // inStepChange_ keeps a change raised during this handler from stepping the host a second
    // time.
    if (host_ == nullptr || inStepChange_) {
        return;
    }
    inStepChange_ = true;
    host_->setAnimationStep(trckbr2->value());
    host_->showStep();
    showCurrentStep();
    inStepChange_ = false;
}

void TForm17::btn1Click() {
    close();
}

// FormClose: the window is destroyed on close (WA_DeleteOnClose); the replay stops now.
void TForm17::closeEvent(QCloseEvent* event) {
    // Stopping here ends the replay at once, before the deferred deletion that WA_DeleteOnClose
    // triggers.
    tmrModetmr1->stop();
    event->accept();
}

void TForm17::showEvent(QShowEvent* event) {
    // Placement happens only on the first show, so a window the user has moved stays where it is
    // when shown again.
    if (!placed_) {
        placed_ = true;
        const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        const QScreen* where =
            owner != nullptr && owner->screen() != nullptr ? owner->screen() : screen();
        if (where != nullptr) {
            const QRect area = where->availableGeometry();
            // The frame this window will have, judged by its owner's.
            const QSize frameExtra = owner != nullptr && owner->isVisible()
                                         ? owner->frameGeometry().size() - owner->size()
                                         : QSize(0, 0);
            // A hidden or missing owner adds no margins, so the client size alone is used.
            const QSize frame = size() + frameExtra;
            if (owner != nullptr && owner->isVisible()) {
                QRect keep;
                // keep stays an empty rectangle when no widget is set or that widget is hidden.
                if (keepVisible_ && keepVisible_->isVisible()) {
                    keep = QRect(keepVisible_->mapToGlobal(QPoint(0, 0)), keepVisible_->size());
                }
                move(placeBeside(owner->frameGeometry(), keep, frame, area));
            } else {
                // With no visible owner, the window is centred on the screen's available area.
                QRect centred(QPoint(), frame);
                centred.moveCenter(area.center());
                move(centred.topLeft());
            }
        }
    }
    QWidget::showEvent(event);
}

QPoint placeBeside(const QRect& owner, const QRect& keepVisible, const QSize& size,
                   const QRect& screen) {
    constexpr int gap = 4;
    // Moves a rectangle into the screen along one axis (the other one decides the side).
    auto clampX = [&](QRect r) {
        // QRect::right() is left + width - 1, hence the + 1. std::max keeps the upper bound at or
        // above the lower one, so a rectangle wider than the screen is pinned to its left edge.
        r.moveLeft(std::clamp(r.left(), screen.left(),
                              std::max(screen.left(), screen.right() - r.width() + 1)));
        return r;
    };
    auto clampY = [&](QRect r) {
        r.moveTop(std::clamp(r.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() - r.height() + 1)));
        return r;
    };
    // The candidates lie right of, below, left of and above the owner, gap pixels away, in that
    // order. Each is clamped only along the axis that does not decide its side. Example: an owner
    // spanning x 100 to 499 puts the right-hand candidate at x 504.
    const QRect candidates[] = {
        clampY(QRect(QPoint(owner.right() + 1 + gap, owner.top()), size)),
        clampX(QRect(QPoint(owner.left(), owner.bottom() + 1 + gap), size)),
        clampY(QRect(QPoint(owner.left() - gap - size.width(), owner.top()), size)),
        clampX(QRect(QPoint(owner.left(), owner.top() - gap - size.height()), size)),
    };
    for (const QRect& candidate : candidates) {
        if (screen.contains(candidate)) {
            return candidate.topLeft();
        }
    }
    // Nothing fits beside: inside the screen, over as little of the kept widget as may be.
    QPoint best;
    long long bestCover = -1;
    for (const QRect& candidate : candidates) {
        const QRect inside = clampX(clampY(candidate));
        const QRect covered = inside & keepVisible;
        const long long cover =
            covered.isEmpty() ? 0 : static_cast<long long>(covered.width()) * covered.height();
        // Strict < keeps the earlier candidate on a tie. So with an empty keepVisible, which
        // nothing covers, the right-hand candidate wins, clamped into the screen.
        if (bestCover < 0 || cover < bestCover) {
            bestCover = cover;
            best = inside.topLeft();
        }
    }
    return best;
}

} // namespace looplab
