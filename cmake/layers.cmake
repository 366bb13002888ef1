# The layers, lowest first: the one table both the libraries (CMakeLists.txt) and the
# include check (cmake/check_layers.cmake) read. A folder includes from its own layer and
# the layers before it. A new folder of C++ files goes into one of these lists, or the
# check fails.
set(VARDUNE_LAYERS
    platform # the operating system's services
    text     # the catalogue and the user's language
    core     # plain shared types: CRes, Warning, the log, the map's data
    picture  # picture formats: BMP, PNG, palette files and mapping, DibImage
    convert  # footing CSV, matching, reverse
    output   # the files of a run: chip image and map, code and definition images, labels
    run      # the run's file table, transaction and output folder
    engine   # ChipMaker and its roads
    app)     # the dialog logic both windows and the CLI share
# The hosts sit above every layer; none includes from another.
set(VARDUNE_HOSTS app/qt app/win32 cli)
# Folders that are no layer and may include from anything: tests, benchmarks, generators,
# the programs' resource scripts.
set(VARDUNE_OUTSIDE_LAYERS tests bench examples docs res)
# The system's own headers and the window toolkit's, by name, and the only folders of the
# layers that may include them: every other folder reaches the system through platform/,
# and nothing below the Qt host sees Qt.
set(VARDUNE_OS_HEADERS
    "^(windows|shellapi|shlobj|shobjidl|commctrl|commdlg|objbase|wincodec|io|unistd|fcntl|dirent|sched|poll|pty|iconv|pthread|dlfcn|termios)\\.h$|^sys/")
set(VARDUNE_OS_FOLDERS platform app/win32)
set(VARDUNE_QT_HEADERS "^Q[A-Za-z]*$|^Qt[A-Za-z]*/")
set(VARDUNE_QT_FOLDERS app/qt)
