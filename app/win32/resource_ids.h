#pragma once
// Resource numbers shared by the window's code and its .rc file.
#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDC_ABOUT_ICON 1101
#define IDC_ABOUT_TEXT 1102
