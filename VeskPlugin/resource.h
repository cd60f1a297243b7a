/*
 * Numbers shared by the dialog template and the dialog's code.
 */
#pragma once

#define IDD_CONFIG 101
#define IDC_ENABLE 1001
