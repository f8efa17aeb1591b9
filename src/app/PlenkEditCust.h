#pragma once

#include <QDialog>

class TDedidErezar;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(TDedidErezar& main, QWidget* parent = nullptr);

private:
    void FormCreate();

    TDedidErezar& main_;
    QString settingsDirectory_;
};
