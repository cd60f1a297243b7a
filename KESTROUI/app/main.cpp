#include <QApplication>

#include "CKESTROUIApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CompositionRoot root;
    CKESTROUIApp theApp(root);
    theApp.InitInstance();
    return 0;
}
