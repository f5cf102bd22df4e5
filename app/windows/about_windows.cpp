/*
 * Builds four information dialogs on one shared base, together with the list box and picture box
 * they use. Each dialog's constructor lays out its widgets in twips, connects its buttons and ends
 * by calling its own Load, which centres the window and fills in content that needs the widgets to
 * exist already. Control runs from About1 to Form2 or Form4, and from Form2 to Form3, through
 * nested exec() calls. Chart data goes from LoadPicture into hidden picture boxes and from there,
 * shared, into the visible one that paints it.
 */
#include "app/windows/about_windows.h"

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QXmlStreamReader>

#include "app/kit/sskit.h"
#include "app/windows/center_form.h"
#include "app/windows/window_style.h"

namespace probcalc {

namespace {

// The two shades of the kit's 3-D bevels.
const QColor kShadow(128, 128, 128);
const QColor kHighlight(255, 255, 255);

// The window font, made larger (and bold) for headings.
QFont HeadingFont(const QWidget* window, double pointSize) {
  // Works on a copy, so the window's own font, which its other widgets inherit, stays as it is.
  QFont font = window->font();
  font.setPointSizeF(pointSize);
  font.setBold(true);
  return font;
}

// A read-only multi-line text box that reads like printed text: no frame,
// the window's grey behind it, no cursor and no place in the tab order.
QTextEdit* AddTextBox(QWidget* container, const QString& name, int left, int top, int width,
                      int height) {
  auto* box = new QTextEdit(container);
  box->setObjectName(name);
  box->setAccessibleName(name);
  box->setReadOnly(true);
  // Must follow setReadOnly, which sets interaction flags of its own that still let the mouse
  // select text.
  box->setTextInteractionFlags(Qt::NoTextInteraction);
  box->setFocusPolicy(Qt::NoFocus);
  box->setFrameShape(QFrame::NoFrame);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->document()->setDocumentMargin(2);
  QPalette palette = box->palette();
  // A text edit paints its background with the Base colour, so Base takes the Window colour of the
  // same palette.
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  box->setPalette(palette);
  PlaceTwips(box, left, top, width, height);
  return box;
}

// The container becomes the label's parent and owns it. The position is relative to the container,
// not to the window.
QLabel* AddLabel(QWidget* container, const QString& text, int left, int top, int width,
                 int height) {
  auto* label = new QLabel(text, container);
  label->setAlignment(Qt::AlignCenter);
  PlaceTwips(label, left, top, width, height);
  return label;
}

// The maker's address.  Invented: the telephone numbers are of the range
// kept for fiction and the e-mail domain is one kept for examples.
const char* const kAddress[] = {
    "400 Example Avenue, Suite 12",
    "Anytown, ST 12345",
    "Voice: (555) 555-0142      Fax: (555) 555-0143",
    "E-mail: info@example.com",
};

// The statistics package's procedures, area by area: each area's name,
// then its procedures; the descriptive statistics come between the
// nonparametric tests and the design of experiments.  The list box sorts
// them.
const char* const kStatisticsProcedures[] = {
    // clang-format off
    "Analysis of Variance",
    "One-Way ANOVA", "Two-Way ANOVA", "Factorial ANOVA", "Repeated Measures ANOVA",
    "Analysis of Covariance", "Nested Designs", "Latin Square Designs", "Multiple Comparisons",
    "Orthogonal Contrasts",
    "Survival Analysis",
    "Life Tables", "Product-Limit Estimates", "Log-Rank Test", "Proportional Hazards Models",
    "Parametric Survival Models", "Hazard Function Plots", "Cumulative Incidence",
    "Regression Analysis",
    "Simple Linear Regression", "Multiple Regression", "Stepwise Regression",
    "Best Subsets Regression", "Polynomial Regression", "Nonlinear Regression",
    "Logistic Regression", "Poisson Regression", "Ridge Regression", "Residual Diagnostics",
    "Quality Control Charts",
    "X-bar and R Charts", "X-bar and S Charts", "Individuals Charts", "Moving Range Charts",
    "p Charts", "np Charts", "c Charts", "u Charts", "Cumulative Sum Charts",
    "Process Capability Analysis",
    "Plots and Graphs",
    "Histograms", "Box Plots", "Scatter Plots", "Scatter Plot Matrices",
    "Normal Probability Plots", "Bar Charts", "Pie Charts", "Contour Plots",
    "3-D Surface Plots", "Time Series Plots",
    "Multivariate Analysis",
    "Principal Components", "Factor Analysis", "Cluster Analysis", "Discriminant Analysis",
    "Canonical Correlation", "Multivariate ANOVA", "Correspondence Analysis",
    "Multidimensional Scaling",
    "Nonparametric Tests",
    "Sign Test", "Signed-Rank Test", "Rank-Sum Test", "One-Way Rank ANOVA",
    "Two-Way Rank ANOVA", "Runs Test", "Rank Correlation", "Chi-Square Goodness of Fit",
    "Exact Test for 2 x 2 Tables",
    "Summary Statistics", "Frequency Tables", "Cross Tabulation", "Percentiles",
    "Correlation Matrices", "Covariance Matrices", "Confidence Intervals for Means",
    "One-Sample t Test", "Two-Sample t Test", "Paired t Test",
    "Design of Experiments",
    "Full Factorial Designs", "Fractional Factorial Designs", "Response Surface Designs",
    "Mixture Designs", "Screening Designs",
    // clang-format on
};

// The power-analysis package's procedures.
const char* const kPowerProcedures[] = {
    "One-Sample t Test",
    "Two-Sample t Test",
    "Paired t Test",
    "One-Way Analysis of Variance",
    "Factorial Analysis of Variance",
    "Repeated Measures Designs",
    "Analysis of Covariance",
    "Correlation Coefficient",
    "Multiple Regression",
    "Logistic Regression",
    "One Proportion",
    "Two Proportions",
    "Paired Proportions",
    "Contingency Tables",
    "Log-Rank Test for Survival",
    "Bioequivalence",
    "Equivalence of Two Means",
};

// The sample charts, in the order the viewer pages through them.
const char* const kCharts[Form3::kPictureCount] = {
    ":/charts/histogram.svg",        ":/charts/box_plot.svg", ":/charts/scatter_regression.svg",
    ":/charts/control_chart.svg",    ":/charts/survival.svg", ":/charts/bar_chart.svg",
    ":/charts/probability_plot.svg", ":/charts/contour.svg",
};

}  // namespace

// ---------------------------------------------------------------------------

SortedListBox::SortedListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// A binary search that relies on the list being sorted already, so entries must come in only
// through here. With "Bar Charts", "Box Plots" and "Histograms" present, adding "c Charts" looks
// at index 1 (sorts before, low becomes 2), then at index 2 (sorts after, high becomes 2), and
// inserts at 2. An empty list skips the loop and inserts at 0.
void SortedListBox::AddItem(const QString& text) {
  // After the last entry that does not sort after the new one.
  int low = 0;
  int high = count();
  while (low < high) {
    const int middle = (low + high) / 2;
    // Using <= rather than < puts an entry equal to existing ones, ignoring case, after them, so
    // equal entries keep the order in which they were added.
    if (QString::compare(item(middle)->text(), text, Qt::CaseInsensitive) <= 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  insertItem(low, text);
}

// ---------------------------------------------------------------------------

Picture LoadPicture(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  auto drawing = std::make_shared<Drawing>();
  drawing->svg = data;
  // The image reader opens the unopened buffer itself. The buffer reads the drawing's own bytes,
  // which outlive it because the drawing is declared first.
  QBuffer buffer(&drawing->svg);
  QImageReader reader(&buffer, "svg");
  drawing->defaultSize = reader.size();
  // Data that the plugin cannot read, or a drawing without a usable size, gives the same empty
  // picture as a file that cannot be opened. The size must not be empty because paintEvent scales
  // from it.
  if (!reader.canRead() || drawing->defaultSize.isEmpty()) return {};
  QXmlStreamReader xml(data);
  // Takes the first title element found anywhere in the drawing and collapses its white space.
  // atEnd() is also true after a parse error, so malformed XML ends the loop and leaves the title
  // empty.
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"title") {
      drawing->title = xml.readElementText().simplified();
      break;
    }
  }
  return drawing;
}

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
  // Keeps the contents rectangle, where the drawing goes, clear of the two-pixel bevel at the top
  // and left.
  setContentsMargins(2, 2, 2, 2);
}

// Dropping the rendered image is essential: paintEvent compares only sizes, so a new drawing with
// the same proportions would otherwise still show the old one. An empty picture is allowed and
// leaves a plain white box.
void PictureBox::setPicture(Picture picture) {
  picture_ = std::move(picture);
  rendered_ = QImage();
  setAccessibleDescription(picture_ ? picture_->title : QString());
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect inside = contentsRect();
  painter.fillRect(inside, Qt::white);
  if (picture_) {
    QSizeF size = picture_->defaultSize;
    // Fits the drawing inside the box without distortion. A 400 x 300 drawing in a 200 x 200 area
    // becomes 200 x 150 and is centred, with 25 pixels of white above and below. At a pixel ratio
    // of 2 it is rendered as 400 x 300 device pixels.
    size.scale(inside.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(QRectF(inside).center());
    // Rendered once per size, at the screen's pixel density.
    const QSize pixels = (size * devicePixelRatioF()).toSize();
    // Both sides are in device pixels, so a resize or a move to a screen of another density
    // triggers a new rendering, while ordinary repaints reuse the image. If reading fails the
    // image stays null and the next paint tries again.
    if (rendered_.size() != pixels && !pixels.isEmpty()) {
      // The shared drawing is const and QBuffer needs a modifiable array, hence this copy.
      // QByteArray shares its data, so no bytes are duplicated unless one side changes.
      QByteArray svg = picture_->svg;
      QBuffer buffer(&svg);
      QImageReader reader(&buffer, "svg");
      reader.setScaledSize(pixels);
      rendered_ = reader.read();
      // Makes drawImage treat the image as high density and draw it at its logical size. Without
      // it, an image rendered for a ratio of 2 would appear twice as large.
      rendered_.setDevicePixelRatio(devicePixelRatioF());
    }
    painter.drawImage(target.topLeft(), rendered_);
  }
  // A sunken bevel two pixels deep.
  const QRect r = rect().adjusted(0, 0, -1, -1);
  for (int i = 0; i < 2; ++i) {
    const QRect b = r.adjusted(i, i, -i, -i);
    painter.setPen(kShadow);
    painter.drawLine(b.topLeft(), b.topRight());
    painter.drawLine(b.topLeft(), b.bottomLeft());
    // The light lines come second, so they take the two corner pixels they share with the dark
    // ones.
    painter.setPen(kHighlight);
    painter.drawLine(b.bottomLeft(), b.bottomRight());
    painter.drawLine(b.topRight(), b.bottomRight());
  }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  // Remembers that the press began on this box, since a release alone must not count as a click.
  if (event->button() == Qt::LeftButton) pressed_ = true;
  QFrame::mousePressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && pressed_) {
    pressed_ = false;
    // Qt sends the release to the widget that got the press even when the pointer has left it, so
    // dragging off the box before letting go cancels the click. The flag is cleared first, whether
    // or not Click follows.
    if (rect().contains(event->position().toPoint())) emit Click();
  }
  QFrame::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------

InfoWindow::InfoWindow(const QString& caption, int width, int height, bool fixedFrame,
                       QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  // Replaces all the window flags, so Qt::Dialog has to be given again. CustomizeWindowHint turns
  // off the default title bar buttons, leaving just those listed.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowIcon(ProgramIcon());
  ApplyWindowStyle(this);
  if (fixedFrame) {
    setFixedSize(Twips(width), Twips(height));
  } else {
    resize(Twips(width), Twips(height));
  }
}

// Gives the button to the container and returns it unconnected. The caller wires up clicked and,
// where wanted, the default and cancel roles.
QPushButton* InfoWindow::AddButton(const QString& caption, QWidget* container, int left, int top,
                                   int width, int height) {
  auto* button = new QPushButton(caption, container);
  button->setAccessibleName(caption);
  PlaceTwips(button, left, top, width, height);
  return button;
}

void InfoWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Esc presses the cancel button; a window without one ignores it.
    if (cancel_ != nullptr && cancel_->isVisible() && cancel_->isEnabled()) cancel_->click();
    // Returning here keeps QDialog from its own handling of Esc, which would reject the dialog
    // even where no cancel button is set.
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------

About1::About1(QWidget* parent)
    : InfoWindow(QStringLiteral("About Vexa Calculator"), 6084, 5520, true, parent) {
  setObjectName(QStringLiteral("About1"));

  AddressFrame = new SSFrame(QString(), this);
  PlaceTwips(AddressFrame, 240, 240, 5652, 2292);
  QLabel* maker =
      AddLabel(AddressFrame, QStringLiteral("Vexa Statistical Software"), 120, 300, 5412, 480);
  maker->setFont(HeadingFont(this, 14.0));
  // The rows start at 930, 1230, 1530 and 1830 twips, and the last ends at 2106, inside the
  // frame's height of 2292. The bound of 4 must match the number of address lines.
  for (int i = 0; i < 4; ++i)
    AddLabel(AddressFrame, QString::fromUtf8(kAddress[i]), 120, 930 + 300 * i, 5412, 276);

  ProductFrame = new SSFrame(QStringLiteral("About Vexa Products"), this);
  PlaceTwips(ProductFrame, 240, 2640, 5652, 1692);
  Command1[0] =
      AddButton(QStringLiteral("Vexa 6.0 for Windows"), ProductFrame, 240, 360, 2772, 492);
  Command1[1] = AddButton(QStringLiteral("Rulo 1.0"), ProductFrame, 240, 960, 2772, 492);
  Command2 = AddButton(QStringLiteral("Close"), ProductFrame, 3480, 360, 1812, 492);
  for (int i = 0; i < 2; ++i) {
    Command1[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
    connect(Command1[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
            [this, i] { Command1Click(i); });
  }
  Command2->setObjectName(QStringLiteral("Command2"));
  connect(Command2, &QPushButton::clicked, this, [this] { Command2Click(); });
  // Enter presses the first product button, while Esc, through the cancel button, closes the
  // window.
  Command1[0]->setDefault(true);
  SetCancelButton(Command2);
  setTabOrder(Command1[0], Command1[1]);
  setTabOrder(Command1[1], Command2);

  FreePanel = new SSPanel(
      QStringLiteral("Vexa Probability Calculator may be copied, shared with others and "
                     "distributed free of charge."),
      this);
  PlaceTwips(FreePanel, 240, 4440, 5652, 732);

  Command1[0]->setFocus();
  Load();
}

void About1::Load() {
  CenterForm(this);
}

// What an index means differs from window to window: here 0 opens a product window, while in Form2
// it closes. The dialog lives on the stack and exec() returns only after it has closed, so it is
// destroyed before its parent can try to delete it.
void About1::Command1Click(int index) {
  if (index == 0) {
    Form2 form(this);
    form.exec();
  } else {
    Form4 form(this);
    form.exec();
  }
}

void About1::Command2Click() {
  // Closing a visible dialog rejects it, which also ends the exec() loop that is running it.
  close();
}

// ---------------------------------------------------------------------------

Form2::Form2(QWidget* parent)
    : InfoWindow(QStringLiteral("Vexa 6.0 for Windows"), 7080, 6072, true, parent) {
  setObjectName(QStringLiteral("Form2"));

  Heading = AddTextBox(this, QStringLiteral("Heading"), 240, 120, 6612, 600);
  Heading->setFont(HeadingFont(this, 11.0));
  Heading->setPlainText(QStringLiteral("Vexa 6.0 includes the features you've been asking for:  "));

  struct FeatureText {
    const char* name;
    const char* html;
  };
  const FeatureText features[] = {
      {"Accuracy",
       "<b>Accurate.</b> Every procedure is checked against published reference data sets."},
      {"Ease of use",
       "<b>Easy to use.</b> Menus, dialog boxes and on-line help guide you through every "
       "analysis."},
      {"Import and export",
       "<b>Open.</b> Reads and writes spreadsheet, database, text and statistics files."},
      {"Graphics",
       "<b>Graphics.</b> Over 40 chart types, edited on screen and printed at full "
       "resolution."},
      {"Output",
       "<b>Reports.</b> A built-in word processor puts text, tables and graphs in one "
       "document."},
  };
  // The features table needs one row for each element of Feature. The boxes stack without gaps
  // from 840 twips in steps of 792, so the fifth starts at 4008 and ends at 4800, above the price
  // at 4920.
  for (std::size_t k = 0; k < Feature.size(); ++k) {
    Feature[k] = AddTextBox(this, QString::fromUtf8(features[k].name), 240,
                            840 + 792 * static_cast<int>(k), 2880, 792);
    Feature[k]->setHtml(QString::fromUtf8(features[k].html));
  }
  Price = AddTextBox(this, QStringLiteral("Price"), 240, 4920, 2880, 372);
  Price->setHtml(QStringLiteral("<b>Price: $395</b> (single user)"));

  ListFrame = new SSFrame(QStringLiteral("Statistical Procedures"), this);
  PlaceTwips(ListFrame, 3240, 840, 3612, 4452);
  List1 = new SortedListBox(ListFrame);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setAccessibleName(ListFrame->caption());
  PlaceTwips(List1, 240, 480, 3132, 3672);

  // The buttons are created out of index order, with the tab order set below to match: the sample
  // graphics button first, then Close, then the list.
  Command1[1] = AddButton(QStringLiteral("View Sample Graphics"), this, 240, 5400, 2772, 492);
  Command1[0] = AddButton(QStringLiteral("Close"), this, 5160, 5400, 1692, 492);
  for (int i = 0; i < 2; ++i) {
    Command1[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
    connect(Command1[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
            [this, i] { Command1Click(i); });
  }
  Command1[1]->setDefault(true);
  SetCancelButton(Command1[0]);
  setTabOrder(Command1[1], Command1[0]);
  setTabOrder(Command1[0], List1);

  Command1[1]->setFocus();
  Load();
}

// Must run after List1 exists. Area names go in as ordinary entries, so sorting mixes them with
// the procedures: "Analysis of Variance", an area, lands right after "Analysis of Covariance".
void Form2::Load() {
  CenterForm(this);
  for (const char* procedure : kStatisticsProcedures)
    List1->AddItem(QString::fromUtf8(procedure));
}

void Form2::Command1Click(int index) {
  if (index == 0) {
    close();
  } else {
    Form3 form(this);
    form.exec();
  }
}

// ---------------------------------------------------------------------------

Form3::Form3(QWidget* parent)
    : InfoWindow(QStringLiteral("Sample Vexa Plots and Graphs"), 6636, 5604, false, parent) {
  setObjectName(QStringLiteral("Form3"));

  Picture2 = new PictureBox(this);
  Picture2->setObjectName(QStringLiteral("Picture2"));
  Picture2->setAccessibleName(QStringLiteral("Sample chart"));
  Picture2->setToolTip(QStringLiteral("Click for the next chart"));
  Picture2->setCursor(Qt::PointingHandCursor);
  PlaceTwips(Picture2, 240, 240, 6132, 4452);
  // A click on the chart takes the same path as the Next button, including the wrap from the last
  // chart to the first.
  connect(Picture2, &PictureBox::Click, this, [this] { Command1Click(1); });

  // All charts are read before Load runs, because ShowPicture takes its drawing from these boxes.
  // A chart that cannot be read leaves an empty picture in its slot, and paging to it shows a
  // white box.
  for (std::size_t i = 0; i < Picture1.size(); ++i) {
    Picture1[i] = new PictureBox(this);
    Picture1[i]->setObjectName(QStringLiteral("Picture1(%1)").arg(i));
    Picture1[i]->setPicture(LoadPicture(QString::fromUtf8(kCharts[i])));
    // Child widgets become visible with their window unless hidden explicitly, and these boxes
    // have no position of their own.
    Picture1[i]->hide();
  }

  const char* captions[] = {"Previous", "Next", "Close"};
  const int lefts[] = {240, 1920, 4920};
  for (int i = 0; i < 3; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    Command1[slot] = AddButton(QString::fromUtf8(captions[i]), this, lefts[i], 4920, 1452, 492);
    Command1[slot]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
    connect(Command1[slot], &QPushButton::clicked, this, [this, i] { Command1Click(i); });
  }
  setTabOrder(Command1[0], Command1[1]);
  setTabOrder(Command1[1], Command1[2]);

  Command1[1]->setFocus();
  Load();
}

void Form3::Load() {
  CenterForm(this);
  // The index outlives the window, so this shows the chart last viewed in this run, or the first
  // chart at the first opening.
  ShowPicture();
}

// Paging wraps at both ends: Previous from 0 gives -1 and then 7, Next from 7 gives 8 and then 0.
// The wrap must come before ShowPicture, which uses the index unchecked to reach into the array.
// Every index other than 0 and 1 closes the window.
void Form3::Command1Click(int index) {
  switch (index) {
    case 0:
      PictureIndex = static_cast<std::int16_t>(PictureIndex - 1);
      if (PictureIndex < 0) PictureIndex = kPictureCount - 1;
      ShowPicture();
      break;
    case 1:
      PictureIndex = static_cast<std::int16_t>(PictureIndex + 1);
      if (PictureIndex > kPictureCount - 1) PictureIndex = 0;
      ShowPicture();
      break;
    default:
      close();
      break;
  }
}

// Handled before the base class, which would swallow Esc because this window sets no cancel
// button.
void Form3::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Command1Click(2);
    return;
  }
  InfoWindow::keyPressEvent(event);
}

void Form3::ShowPicture() {
  // Copies only the shared pointer, so both boxes refer to one drawing. Picture2 keeps its own
  // rendering, made for its size when it next paints.
  Picture2->setPicture(Picture1[static_cast<std::size_t>(PictureIndex)]->picture());
}

// ---------------------------------------------------------------------------

Form4::Form4(QWidget* parent)
    : InfoWindow(QStringLiteral("Rulo 1.0 - Power Analysis and Sample Size"), 7176, 5304, true,
                 parent) {
  setObjectName(QStringLiteral("Form4"));

  struct DescriptionText {
    const char* name;
    int top;
    int height;
    const char* html;
  };
  const DescriptionText descriptions[] = {
      {"Power analysis", 120, 1260,
       "<b>Power analysis</b> finds the number of subjects a study needs to detect an effect "
       "of a given size, or the chance that a planned study will detect it."},
      {"About Rulo 1.0", 1440, 1260,
       "<b>Rulo 1.0</b> gives power and sample size for 17 common designs, with tables and "
       "power curves that show how the answer changes with the effect size."},
      {"Standalone system", 2760, 1020,
       "<b>Rulo 1.0</b> is a standalone system, separate from Vexa 6.0: it runs on its own "
       "and needs no other program."},
  };
  // The rows differ in height, so each carries its own top. They end at 1380, 2700 and 3780 twips,
  // which leaves 60 between neighbours. The table needs a row for each element of Description.
  for (std::size_t k = 0; k < Description.size(); ++k) {
    const DescriptionText& text = descriptions[k];
    Description[k] =
        AddTextBox(this, QString::fromUtf8(text.name), 240, text.top, 2760, text.height);
    Description[k]->setHtml(QString::fromUtf8(text.html));
  }
  Price = AddTextBox(this, QStringLiteral("Price"), 240, 4380, 2760, 372);
  Price->setHtml(QStringLiteral("<b>Price: $149</b> (single user)"));

  ListFrame = new SSFrame(QStringLiteral("Procedures"), this);
  PlaceTwips(ListFrame, 3120, 120, 3852, 3732);
  List1 = new SortedListBox(ListFrame);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setAccessibleName(ListFrame->caption());
  PlaceTwips(List1, 240, 360, 3372, 3096);

  Command1 = AddButton(QStringLiteral("Close"), this, 4200, 4320, 1692, 492);
  Command1->setObjectName(QStringLiteral("Command1"));
  connect(Command1, &QPushButton::clicked, this, [this] { close(); });
  // Enter closes the window, but no cancel button is set, so the base class ignores Esc here.
  Command1->setDefault(true);
  setTabOrder(Command1, List1);

  Command1->setFocus();
  Load();
}

// The list gets 17 entries, the number that the description of the product states, so the table
// and that text have to change together.
void Form4::Load() {
  CenterForm(this);
  for (const char* procedure : kPowerProcedures)
    List1->AddItem(QString::fromUtf8(procedure));
}

}  // namespace probcalc
