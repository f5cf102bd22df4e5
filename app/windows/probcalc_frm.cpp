#include "app/windows/probcalc_frm.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <algorithm>
#include <exception>
#include <limits>

#include "app/kit/sskit.h"
#include "app/windows/about_windows.h"
#include "app/windows/accessible_widgets.h"
#include "app/windows/center_form.h"
#include "app/windows/plot_pane.h"
#include "app/windows/plot_pane_loader.h"
#include "app/windows/result_actions.h"
#include "app/windows/window_style.h"

namespace probcalc {

namespace {

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// Window size in twips: the layout of the controls, then the status line
// below them, six lines high (a sentence on text read past a number and a
// measured accuracy note), with the Full accuracy and Show plot buttons
// at its right end.
constexpr int kFormWidth = 6504;
constexpr int kStatusTop = 5130;
constexpr int kStatusHeight = 1380;
constexpr int kFormHeight = kStatusTop + kStatusHeight + 90;
constexpr int kPlotButtonWidth = 1212;
constexpr int kPlotButtonHeight = 372;
// Its right edge lines up with the command buttons above.
constexpr int kPlotButtonLeft = 4920 + 1452 - kPlotButtonWidth;
// The Full accuracy button, left of it, as wide as a command button.
constexpr int kAccuracyButtonWidth = 1452;
constexpr int kAccuracyButtonLeft = kPlotButtonLeft - 60 - kAccuracyButtonWidth;
// The plot pane, right of the controls: as wide as they are when the
// window widens for it, and as high as the window less a margin.
constexpr int kPlotPaneWidth = kFormWidth;
constexpr int kPlotPaneMargin = 120;

// An input box keeps at most this many characters, far more than any number
// needs.  A longer text put into a box (a paste, a drop) is cut here rather
// than silently by the box itself, so that the status line can say so; the
// text stored and read at Calculate is always the text the box shows.
constexpr int kInputLimit = 32767;

class InputLimit : public QValidator {
 public:
  InputLimit(std::function<void()> cut, QObject* parent)
      : QValidator(parent), cut_(std::move(cut)) {}

  State validate(QString& input, int& pos) const override {
    if (input.size() > kInputLimit) {
      qsizetype keep = kInputLimit;
      // A character of two UTF-16 units is kept whole or not at all.
      if (input.at(keep - 1).isHighSurrogate()) --keep;
      input.truncate(keep);
      if (pos > keep) pos = static_cast<int>(keep);
      cut_();
    }
    return Acceptable;
  }

 private:
  std::function<void()> cut_;
};

struct OptionPlace {
  int index;
  int left;
  int top;
  int width;  // 252 for the uncaptioned inverse buttons
  const char* caption;
};

// clang-format off
// In tab order: the left group, then the right group, row by row from the
// top, each inverse button before its captioned partner.
constexpr OptionPlace kOptions[] = {
    {2, 240, 240, 252, ""},   {1, 480, 240, 1332, "Beta"},
    {4, 240, 480, 252, ""},   {3, 480, 480, 1332, "Binomial"},
                              {5, 480, 720, 1692, "Bivariate Normal"},
    {7, 240, 960, 252, ""},   {6, 480, 960, 1692, "Chi-Square"},
    {24, 240, 1200, 252, ""}, {8, 480, 1200, 1332, "Correlation"},
    {10, 240, 1440, 252, ""}, {9, 480, 1440, 1332, "F"},
    {12, 240, 1680, 252, ""}, {11, 480, 1680, 1332, "Gamma"},
                                {17, 2640, 240, 1692, "Hypergeometric"},
                                {18, 2640, 480, 1332, "Neg Binomial"},
    {14, 2400, 720, 252, ""},   {13, 2640, 720, 1332, "Normal"},
                                {19, 2640, 960, 1332, "Poisson"},
    {16, 2400, 1200, 252, ""},  {15, 2640, 1200, 1572, "Student's T"},
    {23, 2400, 1440, 252, ""},  {22, 2640, 1440, 1932, "Studentized Range"},
    {21, 2400, 1680, 252, ""},  {20, 2640, 1680, 1332, "Weibull"},
};
// clang-format on

}  // namespace

ProbCalcFrm::ProbCalcFrm(std::function<void()> loadFault, QWidget* parent)
    : QDialog(parent), loadFault_(std::move(loadFault)) {
  setObjectName(QStringLiteral("ProbCalcFrm"));
  setWindowTitle(QStringLiteral("Vexa Probability Calculator"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowIcon(ProgramIcon());
  ApplyWindowStyle(this);
  resize(Twips(kFormWidth), Twips(kFormHeight));
  // Smaller, the window would cut off the status line and Show plot.
  setMinimumSize(Twips(kFormWidth), Twips(kFormHeight));
  BuildControls();
  new ResultActions(this);  // Ctrl+C and the result boxes' context menu
  Load();
}

void ProbCalcFrm::BuildControls() {
  SSFrame2 = new SSFrame(QStringLiteral("Probability Distribution"), this);
  PlaceTwips(SSFrame2, 120, 120, 4692, 2052);

  // The Calculate, Quit and About buttons.
  const char* captions[] = {"&Calculate", "&Quit", "&About Vexa"};
  const int tops[] = {240, 840, 1680};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(captions[i]), this);
    button->setObjectName(QStringLiteral("Butt(%1)").arg(i));
    button->setAccessibleName(button->text().remove(QLatin1Char('&')));
    PlaceTwips(button, 4920, tops[i], 1452, 492);
    connect(button, &QPushButton::clicked, this, [this, i] { ButtClick(i); });
    Butt[static_cast<std::size_t>(i)] = button;
  }
  Butt[0]->setDefault(true);

  InputFrame = new SSFrame(QString(), this);
  PlaceTwips(InputFrame, 120, 2280, 3252, 2772);
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(InputFrame);
    label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
    PlaceTwips(label, 120, 240 + 600 * i, i == 0 ? 3492 : 2700, 252);
    auto* box = new QLineEdit(InputFrame);
    box->setObjectName(QStringLiteral("Text1(%1)").arg(i));
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setValidator(new InputLimit(
        [this, i] {
          const std::string message = "Input " + std::to_string(i + 1) + " (" +
                                      Label1[static_cast<std::size_t>(i)]->text().toStdString() +
                                      ") holds at most " + std::to_string(kInputLimit) +
                                      " characters: the rest of the text put into it was dropped.";
          // Typing on in a full box says it again only once.
          ShowStatus(message, StatusLine->text() != Text(message));
        },
        box));
    PlaceTwips(box, 120, 480 + 600 * i, 2652, 288);
    Label1[static_cast<std::size_t>(i)] = label;
    Text1[static_cast<std::size_t>(i)] = box;
  }

  OutFrame = new SSFrame(QString(), this);
  PlaceTwips(OutFrame, 3480, 2280, 2892, 2772);
  for (int j = 0; j < 3; ++j) {
    auto* label = new QLabel(OutFrame);
    label->setObjectName(QStringLiteral("Label2(%1)").arg(j));
    PlaceTwips(label, 120, 240 + 600 * j, 2600, 252);
    auto* box = new QLineEdit(OutFrame);
    box->setObjectName(QStringLiteral("Text2(%1)").arg(j));
    PlaceTwips(box, 120, 480 + 600 * j, 2600, 288);
    Label2[static_cast<std::size_t>(j)] = label;
    Text2[static_cast<std::size_t>(j)] = box;
  }

  StatusLine = new StatusLabel(this);
  StatusLine->setObjectName(QStringLiteral("StatusLine"));
  StatusLine->setAccessibleName(QStringLiteral("Status"));
  StatusLine->setWordWrap(true);
  StatusLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlaceTwips(StatusLine, 120, kStatusTop, kAccuracyButtonLeft - 240, kStatusHeight);

  // Checked, every Calculate uses the full-accuracy methods; switching
  // recalculates nothing and keeps every stored input and result.
  AccuracyButton = new QPushButton(QStringLiteral("&Full accuracy"), this);
  AccuracyButton->setObjectName(QStringLiteral("AccuracyButton"));
  AccuracyButton->setAccessibleName(QStringLiteral("Full accuracy"));
  AccuracyButton->setCheckable(true);
  AccuracyButton->setAutoDefault(false);
  PlaceTwips(AccuracyButton, kAccuracyButtonLeft, kStatusTop, kAccuracyButtonWidth,
             kPlotButtonHeight);
  connect(AccuracyButton, &QPushButton::toggled, this, [this](bool checked) {
    calculator_.SetMethod(checked ? Method::Accurate : Method::Classic);
  });

  PlotButton = new QPushButton(QStringLiteral("Show &plot"), this);
  PlotButton->setObjectName(QStringLiteral("PlotButton"));
  PlotButton->setAccessibleName(QStringLiteral("Show plot"));
  PlotButton->setCheckable(true);
  PlotButton->setAutoDefault(false);
  PlaceTwips(PlotButton, kPlotButtonLeft, kStatusTop, kPlotButtonWidth, kPlotButtonHeight);
  // Toggled, not clicked: a screen reader's toggle action checks the button
  // without a click, and must show the pane as a click and Alt+P do.
  connect(PlotButton, &QPushButton::toggled, this, [this](bool checked) { PlotClick(checked); });
  PlotPluginDirs = DefaultPlotPluginDirs();

  // The option buttons, design state: opt(13) selected.
  for (const OptionPlace& place : kOptions) {
    auto* option = new SSOption(QString::fromUtf8(place.caption), SSFrame2);
    option->setObjectName(QStringLiteral("opt(%1)").arg(place.index));
    PlaceTwips(option, place.left, place.top, place.width, 252);
    opt[static_cast<std::size_t>(place.index)] = option;
  }
  opt[kStartEntry]->setValue(true);
  QList<SSOption*> order;
  for (const OptionPlace& place : kOptions) {
    const int index = place.index;
    connect(opt[static_cast<std::size_t>(index)], &SSOption::Click, this,
            [this, index](bool) { OptClick(index); });
    order << opt[static_cast<std::size_t>(index)];
  }
  // The arrow keys go through the options in the tab order.
  SSOption::SetArrowOrder(order);

  // Tab order: input boxes, result boxes, the three buttons, then the
  // option buttons in the order of kOptions.
  QWidget* previous = nullptr;
  auto chain = [&previous](QWidget* next) {
    if (previous != nullptr) setTabOrder(previous, next);
    previous = next;
  };
  for (QLineEdit* box : Text1)
    chain(box);
  for (QLineEdit* box : Text2)
    chain(box);
  for (QPushButton* button : Butt)
    chain(button);
  for (const OptionPlace& place : kOptions)
    chain(opt[static_cast<std::size_t>(place.index)]);
  chain(AccuracyButton);
  chain(PlotButton);
}

void ProbCalcFrm::Load() {
  try {
    calculator_.StartUp(loadFault_);
    // The names of the uncaptioned inverse buttons come from the catalogue.
    // Where a caption is not the name ("Student's T" for "T"), a screen
    // reader gets the caption as the description.
    for (const OptionPlace& place : kOptions) {
      SSOption* option = opt[static_cast<std::size_t>(place.index)];
      const QString name = Text(calculator_.Catalogue()[place.index].Name);
      const QString caption = QString::fromUtf8(place.caption);
      option->setAccessibleName(name);
      option->setAccessibleDescription(caption.isEmpty() || caption == name ? QString() : caption);
    }
    SSOption* selected = opt[static_cast<std::size_t>(calculator_.SelectedEntry())];
    selected->setValue(false);
    selected->setValue(true);
    CenterForm(this);
  } catch (const std::exception&) {
    while (QGuiApplication::overrideCursor() != nullptr)
      QGuiApplication::restoreOverrideCursor();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Fatal Error"),
                    QStringLiteral("Trouble Loading System"), QMessageBox::Ok, this);
    box.exec();
  }
}

void ProbCalcFrm::OptClick(int index) {
  calculator_.Select(index);
  const DistributionEntry& entry = calculator_.Selected();
  InputFrame->setCaption(Text(entry.InputCaption));
  OutFrame->setCaption(Text(entry.ResultCaption));
  for (int i = 0; i < 4; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    Label1[slot]->setText(Text(entry.InputLabel[slot]));
    if (entry.UsesInput(i)) {
      Text1[slot]->setText(Text(entry.InputText[slot]));
      Text1[slot]->setAccessibleName(Text(entry.InputLabel[slot]));
      Text1[slot]->setVisible(true);
    } else {
      Text1[slot]->setVisible(false);
    }
  }
  for (int j = 0; j < 3; ++j) {
    const auto slot = static_cast<std::size_t>(j);
    Label2[slot]->setText(Text(entry.ResultLabel[slot]));
    if (entry.UsesResult(j)) {
      Text2[slot]->setText(Text(entry.ResultText[slot]));
      Text2[slot]->setAccessibleName(Text(entry.ResultLabel[slot]));
      Text2[slot]->setVisible(true);
    } else {
      Text2[slot]->setVisible(false);
    }
  }
  ShowStale(stale_[static_cast<std::size_t>(index)]);
  ShowStatus({}, !StatusLine->text().isEmpty());
  RedrawPlot();
}

void ProbCalcFrm::ButtClick(int index) {
  switch (index) {
    case 0:
      Calculate(true);
      break;
    case 1:
      close();
      break;
    case 2: {
      About1 about(this);
      about.exec();
      break;
    }
    default:
      break;
  }
}

void ProbCalcFrm::Calculate(bool announce) {
  std::array<std::string, 4> texts;
  for (std::size_t i = 0; i < 4; ++i)
    texts[i] = Text1[i]->text().toStdString();
  const CalculationReport report = calculator_.Calculate(texts);
  const DistributionEntry& entry = calculator_.Selected();
  for (int j = 0; j < 3; ++j) {
    const auto slot = static_cast<std::size_t>(j);
    if (entry.UsesResult(j)) Text2[slot]->setText(Text(entry.ResultText[slot]));
  }
  const bool accepted = report.kind == CalculationReport::Kind::Accepted;
  bool& stale = stale_[static_cast<std::size_t>(calculator_.SelectedEntry())];
  bool shown = false;
  for (const std::string& text : entry.ResultText)
    shown = shown || !text.empty();
  stale = !accepted && shown;
  ShowStale(stale);
  ShowStatus(report.status, announce);
  if (accepted) RedrawPlot();
}

void ProbCalcFrm::reject() {
  ButtClick(1);
}

void ProbCalcFrm::closeEvent(QCloseEvent* event) {
  // Closing unloads the window, which ends the program; a dialog would
  // otherwise turn the close into a rejection.
  QWidget::closeEvent(event);
}

void ProbCalcFrm::ShowStatus(const std::string& text, bool announce) {
  StatusLine->ShowMessage(Text(text), announce);
}

void ProbCalcFrm::ShowStale(bool stale) {
  for (QLineEdit* box : Text2) {
    if (stale) {
      QPalette palette;
      const QColor grey = this->palette().color(QPalette::Disabled, QPalette::Text);
      palette.setColor(QPalette::Active, QPalette::Text, grey);
      palette.setColor(QPalette::Inactive, QPalette::Text, grey);
      box->setPalette(palette);
      box->setAccessibleDescription(QStringLiteral("from the last accepted calculation"));
    } else {
      box->setPalette(QPalette());
      box->setAccessibleDescription(QString());
    }
  }
}

void ProbCalcFrm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlacePlotPane();
}

// Checking Show plot widens the window by the pane, loading the pane's
// plugin the first time; unchecking gives back the width the window had.
void ProbCalcFrm::PlotClick(bool checked) {
  const bool shown = plotPane_ != nullptr && !plotPane_->isHidden();
  if (!checked) {
    if (!shown) return;
    plotPane_->hide();
    resize(widthBeforePlot_, height());
    // Back where it stood, unless it has been moved since.
    if (pos() == posWithPlot_) move(posBeforePlot_);
    return;
  }
  if (shown) return;
  if (plotPane_ == nullptr) {
    QString error;
    plotPane_ = LoadPlotPane(PlotPluginDirs, this, &error);
    if (plotPane_ == nullptr) {
      PlotButton->setChecked(false);
      ShowStatus(error.toStdString(), true);
      return;
    }
    plotPane_->SetHost({&calculator_,
                        [this](int slot, const QString& text) {
                          Text1.at(static_cast<std::size_t>(slot))->setText(text);
                          Calculate(false);
                        },
                        [this] { ShowStatus(StatusLine->text().toStdString(), true); }});
  }
  widthBeforePlot_ = width();
  posBeforePlot_ = pos();
  WidenOnScreen(widthBeforePlot_ + Twips(kPlotPaneWidth));
  posWithPlot_ = pos();
  PlacePlotPane();
  plotPane_->show();
  RedrawPlot();
}

void ProbCalcFrm::WidenOnScreen(int wanted) {
  const QScreen* screen = this->screen();
  if (screen == nullptr) {
    resize(wanted, height());
    return;
  }
  const QRect area = screen->availableGeometry();
  const QRect frame = frameGeometry();
  const int frameWidth = frame.width() - width();
  const int width = std::max(minimumWidth(), std::min(wanted, area.width() - frameWidth));
  int left = frame.left();
  if (left + width + frameWidth > area.right() + 1)
    left = std::max(area.left(), area.right() + 1 - width - frameWidth);
  resize(width, height());
  if (left != frame.left()) move(left, frame.top());
}

void ProbCalcFrm::PlacePlotPane() {
  if (plotPane_ == nullptr) return;
  const int left = Twips(kFormWidth);
  const int margin = Twips(kPlotPaneMargin);
  plotPane_->setGeometry(left, margin, std::max(0, width() - left - margin),
                         std::max(0, height() - 2 * margin));
}

// The pane follows the selected entry: its inputs as its last accepted
// Calculate read them, and its stored results.
void ProbCalcFrm::RedrawPlot() {
  if (plotPane_ == nullptr || !PlotButton->isChecked()) return;
  const int index = calculator_.SelectedEntry();
  plotPane_->Draw({index, calculator_.AcceptedInputs(index), calculator_.AcceptedResults(index),
                   calculator_.Catalogue()[index].ResultText});
}

}  // namespace probcalc
