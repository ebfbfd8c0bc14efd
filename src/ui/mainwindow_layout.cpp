// The main window's controls: their names, captions, first states, and their
// places. Positions are laid out in pixels at 96 dots per inch and scaled by
// the screen's logical DPI; when the window grows, the event list takes the room.
#include "mainwindow.h"

#include "dialogcontrols.h"
#include "eventlinedelegate.h"
#include "eventlistmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cmath>

namespace {

constexpr int ClientWidth = 633;
constexpr int ClientHeight = 561;

struct Box {
    int Left, Top, Width, Height;
};

const QString RightClickFormat = QStringLiteral("Right click to change the Midi Format");
const QString RightClickDivision = QStringLiteral("Right click to change the Time Division");
const QString RightClickNoteOff = QStringLiteral("Right click to mass-convert the Note Off events");

const char* const FilterCaptions[FilterCount] = {"Note On",   "Note Off", "Note Off*", "Note Aftr", "Ctrl",
                                                 "Instr Chg", "Chn Aftr", "Pitch Bnd", "Meta",      "Sysex"};

void RightClickable(QWidget* widget, const QString& tip, QObject* filter)
{
    widget->setToolTip(tip);
    widget->setCursor(Qt::WhatsThisCursor);
    widget->installEventFilter(filter);
}

} // namespace

void MainWindow::BuildControls()
{
    setObjectName(QStringLiteral("Form1"));
    // The designed sizes were drawn for an 8-point face; a condensed one keeps
    // "Note Off*" inside its 57 pixels where the system has it.
    QFont face = font();
    face.setPointSizeF(8);
    face.setStretch(QFont::SemiCondensed);
    setFont(face);
    Controls& c = ui_;

    c.Frame1 = MakeControl<QGroupBox>(this, "Frame1", "Header information");
    const char* const captions[3] = {"Midi Format:", "Number of Tracks:", "Time Division:"};
    for (int i = 0; i < 3; ++i)
        c.Label1[static_cast<std::size_t>(i)] =
            MakeControl<QLabel>(c.Frame1, ControlName("Label1", i + 1), captions[i]);
    c.Label3 = MakeControl<QLabel>(c.Frame1, "Label3");
    c.Label4 = MakeControl<QLabel>(c.Frame1, "Label4");
    c.Label5 = MakeControl<QLabel>(c.Frame1, "Label5");
    RightClickable(c.Label3, RightClickFormat, this);
    RightClickable(c.Label5, RightClickDivision, this);

    c.Command2 = MakeButton(this, "Command2", "&Open Midi file...");
    c.Command7 = MakeButton(this, "Command7", "&Revert");
    c.Command1 = MakeButton(this, "Command1", "Abou&t...");
    c.Command3 = MakeButton(this, "Command3", "&Close Midi file");
    c.Command8 = MakeButton(this, "Command8", "&Save Midi file");
    c.Command4 = MakeButton(this, "Command4", "E&xit");

    c.Frame2 = MakeControl<QGroupBox>(this, "Frame2", "Track information");
    c.Combo1 = MakeControl<QComboBox>(c.Frame2, "Combo1");
    c.Label1[3] = MakeControl<QLabel>(c.Frame2, ControlName("Label1", 6), "Number of Events:");
    c.Label8 = MakeControl<QLabel>(c.Frame2, "Label8");
    c.Command5 = MakeButton(c.Frame2, "Command5", "Add E&vent");

    c.Frame3 = MakeControl<QGroupBox>(c.Frame2, "Frame3", "Accidentals");
    c.Option1[0] = MakeControl<QRadioButton>(c.Frame3, ControlName("Option1", 0), "&#");
    c.Option1[1] = MakeControl<QRadioButton>(c.Frame3, ControlName("Option1", 1), "&b");
    c.Option1[0]->setChecked(true);

    c.Frame5 = MakeControl<QGroupBox>(c.Frame2, "Frame5", "This Event...");
    c.Command9[0] = MakeButton(c.Frame5, ControlName("Command9", 0), "&Up");
    c.Command9[1] = MakeButton(c.Frame5, ControlName("Command9", 1), "&Dn");
    c.Command10 = MakeButton(c.Frame5, "Command10", "T&ime");
    c.Command11 = MakeButton(c.Frame5, "Command11", "&Edit");
    c.Command12 = MakeButton(c.Frame5, "Command12", "De&l");

    c.List1 = MakeControl<QListView>(c.Frame2, "List1");
    c.List1->setModel(model_);
    c.List1->setItemDelegate(new EventLineDelegate(c.List1));
    c.List1->setSelectionMode(QAbstractItemView::SingleSelection);
    c.List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One height for every line: the view then never asks for the text of lines it does not show.
    c.List1->setUniformItemSizes(true);

    c.Frame4 = MakeControl<QGroupBox>(c.Frame2, "Frame4", "Event filter");
    for (int i = 0; i < FilterCount; ++i) {
        auto* box = MakeControl<QCheckBox>(c.Frame4, ControlName("Check1", i), FilterCaptions[i]);
        box->setChecked(true);
        c.Check1[static_cast<std::size_t>(i)] = box;
    }
    RightClickable(c.Check1[1], RightClickNoteOff, this);
    RightClickable(c.Check1[2], RightClickNoteOff, this);
    c.Line1 = MakeControl<QFrame>(c.Frame4, "Line1");
    c.Line1->setFrameShape(QFrame::HLine);
    c.Line1->setFrameShadow(QFrame::Plain);
    c.Command6[1] = MakeButton(c.Frame4, ControlName("Command6", 1), "&All");
    c.Command6[0] = MakeButton(c.Frame4, ControlName("Command6", 0), "&None");

    // Without a song only opening, About and Exit can be used.
    for (QWidget* control : std::initializer_list<QWidget*>{
             c.Label3, c.Label5, c.Command7, c.Command3, c.Command8, c.Combo1, c.Command5, c.Option1[0], c.Option1[1],
             c.Command9[0], c.Command9[1], c.Command10, c.Command11, c.Command12, c.List1, c.Command6[0],
             c.Command6[1]})
        control->setEnabled(false);
    for (QCheckBox* box : c.Check1)
        box->setEnabled(false);

    const double scale = logicalDpiX() / 96.0;
    const QSize client(static_cast<int>(std::lround(ClientWidth * scale)),
                       static_cast<int>(std::lround(ClientHeight * scale)));
    setMinimumSize(client);
    resize(client);
    PlaceControls();
}

void MainWindow::ConnectControls()
{
    Controls& c = ui_;
    connect(c.Command1, &QPushButton::clicked, this, &MainWindow::Command1_Click);
    connect(c.Command2, &QPushButton::clicked, this, &MainWindow::Command2_Click);
    connect(c.Command3, &QPushButton::clicked, this, &MainWindow::Command3_Click);
    connect(c.Command4, &QPushButton::clicked, this, &MainWindow::Command4_Click);
    connect(c.Command5, &QPushButton::clicked, this, &MainWindow::Command5_Click);
    connect(c.Command7, &QPushButton::clicked, this, &MainWindow::Command7_Click);
    connect(c.Command8, &QPushButton::clicked, this, &MainWindow::Command8_Click);
    connect(c.Command10, &QPushButton::clicked, this, &MainWindow::Command10_Click);
    connect(c.Command11, &QPushButton::clicked, this, &MainWindow::Command11_Click);
    connect(c.Command12, &QPushButton::clicked, this, &MainWindow::Command12_Click);
    for (int i = 0; i < 2; ++i) {
        const auto index = static_cast<std::size_t>(i);
        connect(c.Command6[index], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
        connect(c.Command9[index], &QPushButton::clicked, this, [this, i] { Command9_Click(i); });
        connect(c.Option1[index], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
    }
    // toggled, not clicked: "&None" and "&All" set the boxes from the program and
    // the handler must see those changes to ignore them.
    for (int i = 0; i < FilterCount; ++i)
        connect(c.Check1[static_cast<std::size_t>(i)], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
    connect(c.Combo1, &QComboBox::currentIndexChanged, this, &MainWindow::Combo1_Click);
    connect(c.List1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MainWindow::List1_Click);
    // The list's own double-click signal fires for any button and only over a
    // line; the edit wants the left button anywhere in the list.
    c.List1->viewport()->installEventFilter(this);
}

void MainWindow::PlaceControls()
{
    const double scale = logicalDpiX() / 96.0;
    const auto px = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    const auto place = [&](QWidget* widget, Box b) { widget->setGeometry(px(b.Left), px(b.Top), px(b.Width), px(b.Height)); };
    // The room beyond the designed client area, in designed pixels.
    const int dx = std::max(0, static_cast<int>(width() / scale) - ClientWidth);
    const int dy = std::max(0, static_cast<int>(height() / scale) - ClientHeight);
    Controls& c = ui_;

    place(c.Frame1, {4, 4, 325, 97});
    for (int i = 0; i < 3; ++i) {
        place(c.Label1[static_cast<std::size_t>(i)], {8, 20 + 24 * i, 125, 21});
    }
    place(c.Label3, {136, 20, 181, 21});
    place(c.Label4, {136, 44, 181, 21});
    place(c.Label5, {136, 68, 181, 21});

    place(c.Command2, {336, 7, 93, 45});
    place(c.Command7, {436, 7, 93, 45});
    place(c.Command1, {536, 7, 93, 45});
    place(c.Command3, {336, 57, 93, 45});
    place(c.Command8, {436, 57, 93, 45});
    place(c.Command4, {536, 57, 93, 45});

    place(c.Frame2, {4, 108, 625 + dx, 449 + dy});
    place(c.Combo1, {8, 20, 309, 21});
    place(c.Label1[3], {8, 44, 125, 21});
    place(c.Label8, {136, 44, 111, 21});
    place(c.Command5, {252, 44, 65, 21});

    // Each control has its designed rectangle unless the face here is wider than
    // the one the sizes were drawn for and would cut its caption: then it is
    // as wide as its caption needs (the option buttons within their frame, the
    // filter boxes with room taken from the event list).
    const auto needed = [scale](const QAbstractButton* button, int width) {
        return std::max(width, static_cast<int>(std::ceil(CaptionWidth(*button) / scale)));
    };
    const int sharp = needed(c.Option1[0], 25);
    const int flat = needed(c.Option1[1], 25);
    const int flatLeft = std::max(40, 8 + sharp + 4);
    // The frame grows only when a button would reach its border.
    place(c.Frame3, {324, 12, std::max(73, flatLeft + flat + 4), 53});
    place(c.Option1[0], {8, 20, sharp, 25});
    place(c.Option1[1], {flatLeft, 20, flat, 25});

    place(c.Frame5, {404, 12, 213, 53});
    place(c.Command9[0], {8, 20, 35, 25});
    place(c.Command9[1], {48, 20, 35, 25});
    place(c.Command10, {89, 20, 35, 25});
    place(c.Command11, {129, 20, 35, 25});
    place(c.Command12, {168, 20, 35, 25});

    std::array<int, FilterCount> boxes{};
    int widest = 57;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i] = needed(c.Check1[i], 57);
        widest = std::max(widest, boxes[i]);
    }
    const int grow = widest - 57;
    place(c.List1, {8, 72, 529 + dx - grow, 368 + dy});

    place(c.Frame4, {544 + dx - grow, 67, 73 + grow, 373});
    for (std::size_t i = 0; i < boxes.size(); ++i)
        place(c.Check1[i], {8, 20 + 28 * static_cast<int>(i), boxes[i], 25});
    place(c.Line1, {8, 304, 56, 1});
    place(c.Command6[1], {8, 312, 57, 25});
    place(c.Command6[0], {8, 340, 57, 25});
    if (view_.Combo2)
        PlaceViewControls();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceControls();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_.List1 && event->type() == QEvent::KeyPress && PlaybackKey(*static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == ui_.List1->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool onLine = ui_.List1->indexAt(mouse->position().toPoint()).isValid();
        // A press on the empty area below the lines keeps the selected line, as
        // a list box does; the list only takes the focus.
        if (!onLine)
            ui_.List1->setFocus(Qt::MouseFocusReason);
        if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
            List1_DblClick();
            return true;
        }
        if (!onLine)
            return true;
    }
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (watched == ui_.Label3) {
            Label3_MouseDown();
            return true;
        }
        if (watched == ui_.Label5) {
            Label5_MouseDown();
            return true;
        }
        for (int i = 1; i <= 2; ++i)
            if (watched == ui_.Check1[static_cast<std::size_t>(i)]) {
                Check1_MouseDown(i);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}
