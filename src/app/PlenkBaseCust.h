#pragma once

#include <QDialog>

class TDedidErezar;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(TDedidErezar& main, QWidget* parent = nullptr);

private:
    void FormCreate();

    TDedidErezar& main_;
    QString settingsDirectory_;
};
