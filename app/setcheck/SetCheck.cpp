#include "SetCheck.h"

#include "DeviationList.h"
#include "MatchTarget.h"
#include "PictureCheckWindow.h"
#include "PictureFormats.h"
#include "Workbench.h"

#include <QFileDialog>

SetCheck::SetCheck(Workbench& bench, DeviationList& list)
    : QObject(&bench.window()), bench_(bench), list_(list) {
    list.addCommand("actCheckPictures", tr("用多张图片检验勾选的偏色…"),
                    [this] { choosePicturesToCheck(); });
}

void SetCheck::choosePicturesToCheck() {
    if (list_.checkedTexts().empty())
        return;
    const QStringList paths =
        QFileDialog::getOpenFileNames(&bench_.window(), tr("选择要检验的图片"), {},
                                      OpenDialogNameFilters().join(QStringLiteral(";;")));
    if (!paths.isEmpty())
        checkPictures(paths);
}

void SetCheck::checkPictures(const QStringList& paths) {
    std::vector<std::string> texts = list_.checkedTexts();
    if (texts.empty() || paths.isEmpty())
        return;
    auto* window = new PictureCheckWindow(paths, std::move(texts), bench_.target().pixelRect(),
                                          &bench_.window());
    window->show();
}
