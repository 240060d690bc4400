<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutBox</name>
    <message>
        <source>找不到说明文档：
%1</source>
        <translation>The documentation page was not found:
%1</translation>
    </message>
    <message>
        <source>无法打开说明文档：没有可以打开它的浏览器。请用浏览器打开这个文件：
%1</source>
        <translation>The documentation page could not be opened: there is no browser to show it. Open this file in a browser:
%1</translation>
    </message>
</context>
<context>
    <name>BackgroundSeparation</name>
    <message>
        <source>排除背景</source>
        <translation>Exclude background</translation>
    </message>
    <message>
        <source>请先在图片上选择目标区域，或在颜色列表中加入目标颜色！</source>
        <translation>Select the target region on the picture, or add the target colours to the colour list, first!</translation>
    </message>
    <message>
        <source>颜色列表中的颜色都不在图片中，没有生成偏色。</source>
        <translation>None of the colours in the colour list occurs in the picture; no deviation was made.</translation>
    </message>
    <message>
        <source>目标内没有只在目标内出现的颜色，没有生成偏色。</source>
        <translation>No colour of the target appears only inside it; no deviation was made.</translation>
    </message>
    <message>
        <source>生成 %1 段偏色，覆盖目标的 %2 / %3 个像素，目标外匹配 %4 个像素。</source>
        <translation>Made %1 deviation texts; they cover %2 of the target’s %3 pixels and match %4 pixels outside it.</translation>
    </message>
    <message>
        <source>最多 %1 段偏色：另有 %2 个目标像素未覆盖。</source>
        <translation>At most %1 deviation texts: %2 more target pixels are not covered.</translation>
    </message>
    <message>
        <source>以下 %1 个颜色在目标外也出现，只凭颜色无法区分，已排除：</source>
        <translation>These %1 colours also appear outside the target, so colour alone cannot tell them apart; they were left out:</translation>
    </message>
    <message>
        <source>%1（目标内 %2 个像素，目标外 %3 个像素）</source>
        <translation>%1 (%2 pixels inside the target, %3 outside)</translation>
    </message>
    <message>
        <source>……另有 %1 个颜色</source>
        <translation>… and %1 more colours</translation>
    </message>
</context>
<context>
    <name>ColourList</name>
    <message>
        <source>请输入要添加的颜色[6位RGB]！</source>
        <translation>Enter the colour to add [6-digit RGB]!</translation>
    </message>
    <message>
        <source>%1（应为六位十六进制数，如 1E90FF、#1E90FF 或 0x1E90FF）。</source>
        <translation>%1 (six hex digits are expected, as in 1E90FF, #1E90FF or 0x1E90FF).</translation>
    </message>
</context>
<context>
    <name>ColourListModel</name>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>颜色列表中有 %1 个颜色</source>
        <translation>The colour list holds %1 colours</translation>
    </message>
</context>
<context>
    <name>CoordinateReadout</name>
    <message>
        <source>复制抓图坐标</source>
        <translation>Copy area</translation>
    </message>
    <message>
        <source>坐标：%1</source>
        <translation>Pointer: %1</translation>
    </message>
    <message>
        <source>图片：%1</source>
        <translation>Pixel %1</translation>
    </message>
    <message>
        <source>  屏幕：%1</source>
        <translation>  screen %1</translation>
    </message>
    <message>
        <source>抓图区域：
左上 %1
右下 %2</source>
        <translation>Captured:
from %1
to %2</translation>
    </message>
</context>
<context>
    <name>DeviationCommands</name>
    <message>
        <source>间隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>计算偏色失败：内存不足</source>
        <translation>Calculating the deviation failed: out of memory</translation>
    </message>
    <message>
        <source>已经复制到剪贴板，可以直接粘贴到代码使用！</source>
        <translation>Copied to the clipboard, ready to paste into your script!</translation>
    </message>
    <message>
        <source>请至少添加一个颜色到颜色列表！</source>
        <translation>Add at least one colour to the colour list first!</translation>
    </message>
    <message>
        <source>正在计算偏色，请稍候…</source>
        <translation>Computing the deviation, please wait…</translation>
    </message>
    <message>
        <source>正在计算多段偏色，请稍候…</source>
        <translation>Computing the deviations by segment, please wait…</translation>
    </message>
</context>
<context>
    <name>DeviationList</name>
    <message>
        <source>粘贴偏色文本</source>
        <translation>Paste deviation text</translation>
    </message>
    <message>
        <source>复制选中的偏色文本</source>
        <translation>Copy the selected deviation texts</translation>
    </message>
    <message>
        <source>删除选中</source>
        <translation>Delete selected</translation>
    </message>
    <message>
        <source>全部勾选</source>
        <translation>Check all</translation>
    </message>
    <message>
        <source>全部取消勾选</source>
        <translation>Uncheck all</translation>
    </message>
</context>
<context>
    <name>DeviationListModel</name>
    <message>
        <source>偏色列表</source>
        <translation>Deviations</translation>
    </message>
    <message>
        <source>命中</source>
        <translation>Hits</translation>
    </message>
    <message>
        <source>误匹配</source>
        <translation>Outside</translation>
    </message>
    <message>
        <source>%1：命中 %2</source>
        <translation>%1: %2 hits</translation>
    </message>
    <message>
        <source>%1：目标内命中 %2，误匹配 %3</source>
        <translation>%1: %2 hits in the target, %3 outside</translation>
    </message>
</context>
<context>
    <name>GlobalHotkeys</name>
    <message>
        <source>热键 %1 已被另一个程序占用（可能是已经打开的另一个偏色计算器），在这个窗口中不能使用。其他功能不受影响。</source>
        <translation>Another program (perhaps a calculator already open) holds %1: these hotkeys do not work in this window. Everything else works as usual.</translation>
    </message>
    <message>
        <source>、</source>
        <translation> and </translation>
    </message>
    <message>
        <source>这个桌面（Wayland）不让程序使用全局热键，也不让程序知道鼠标在别的窗口上的位置：Ctrl+Q 和 Alt+1 只在本窗口中有效，实时取色也只在本程序的窗口里工作。

要在任何地方使用它们，请在桌面的键盘设置里添加两个自定义快捷键：
Ctrl+Q：ZerithCalculator --capture（抓图）
Alt+1：ZerithCalculator --pick（在屏幕快照上单击要取的颜色，方向键逐个像素移动，回车确定，Esc 放弃）

GNOME：设置 → 键盘 → 键盘快捷键 → 自定义快捷键；KDE：系统设置 → 快捷键 → 添加命令；sway：在配置文件中写 bindsym Ctrl+q exec ZerithCalculator --capture。详见使用说明。</source>
        <translation>This desktop (Wayland) lets no program use global hotkeys or know where the mouse is over other windows: Ctrl+Q and Alt+1 work only in this window, and the live colour probe only over this program&apos;s windows.

To use them anywhere, add two custom shortcuts in the desktop&apos;s keyboard settings:
Ctrl+Q: ZerithCalculator --capture (capture the screen)
Alt+1: ZerithCalculator --pick (click the colour on a snapshot of the screen; the arrow keys move by one pixel, Enter takes it, Esc gives up)

GNOME: Settings → Keyboard → Keyboard Shortcuts → Custom Shortcuts; KDE: System Settings → Shortcuts → Add Command; sway: put bindsym Ctrl+q exec ZerithCalculator --capture in its configuration file. See the user guide for more.</translation>
    </message>
</context>
<context>
    <name>Harvest</name>
    <message>
        <source>确定要添加图片所有颜色到列表吗，如果图片比较大添加会很慢，请耐心等待[建议截取小图片]?</source>
        <translation>Add all colours of the picture to the list? For a large picture this is slow, so please be patient [a small capture is best].</translation>
    </message>
    <message>
        <source>确定要添加选择区域的所有颜色到列表吗?</source>
        <translation>Add all colours of the selected region to the list?</translation>
    </message>
    <message>
        <source>请至少添加一个颜色到颜色列表！</source>
        <translation>Add at least one colour to the colour list first!</translation>
    </message>
    <message>
        <source>请先设置色差值！</source>
        <translation>Set the tolerances first!</translation>
    </message>
    <message>
        <source>R色差值</source>
        <translation>R tolerance</translation>
    </message>
    <message>
        <source>G色差值</source>
        <translation>G tolerance</translation>
    </message>
    <message>
        <source>B色差值</source>
        <translation>B tolerance</translation>
    </message>
</context>
<context>
    <name>HarvestPicture</name>
    <message>
        <source>正在添加颜色，请稍候…</source>
        <translation>Adding colours, please wait…</translation>
    </message>
</context>
<context>
    <name>ImageFileMessages</name>
    <message>
        <source>打开图片失败：%1
%2</source>
        <translation>Opening the picture failed: %1
%2</translation>
    </message>
    <message>
        <source>保存图片失败：%1
%2</source>
        <translation>Saving the picture failed: %1
%2</translation>
    </message>
    <message>
        <source>找不到该文件或它所在的文件夹</source>
        <translation>The file, or the folder it is in, does not exist</translation>
    </message>
    <message>
        <source>没有访问该文件的权限</source>
        <translation>Permission to access the file is denied</translation>
    </message>
    <message>
        <source>这是一个文件夹，不是文件</source>
        <translation>This is a folder, not a file</translation>
    </message>
    <message>
        <source>这不是普通文件（而是管道或设备），无法使用</source>
        <translation>This is not a regular file (it is a pipe or a device) and cannot be used</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <source>读取文件时出错</source>
        <translation>Reading the file failed</translation>
    </message>
    <message>
        <source>不是可以识别的图片文件</source>
        <translation>This is not a picture file of a known format</translation>
    </message>
    <message>
        <source>不是 BMP 文件</source>
        <translation>This is not a BMP file</translation>
    </message>
    <message>
        <source>图片使用了不支持的格式</source>
        <translation>The picture uses a format variant that is not supported</translation>
    </message>
    <message>
        <source>文件不完整，图片数据被截断了</source>
        <translation>The file is incomplete: the picture data is cut short</translation>
    </message>
    <message>
        <source>文件已损坏</source>
        <translation>The file is damaged</translation>
    </message>
    <message>
        <source>图片太大（每边最多 30000 像素，解码后最多 1 GiB）</source>
        <translation>The picture is too large (at most 30000 pixels a side and 1 GiB decoded)</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>只能保存为 BMP 或 PNG 文件</source>
        <translation>Pictures can be saved only as BMP or PNG files</translation>
    </message>
    <message>
        <source>没有可以保存的图片</source>
        <translation>There is no picture to save</translation>
    </message>
    <message>
        <source>图片太大，无法保存为 BMP 文件</source>
        <translation>The picture is too large for a BMP file</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>No space left on the disk</translation>
    </message>
    <message>
        <source>文件超过了系统允许的最大大小</source>
        <translation>The file would be larger than the system allows</translation>
    </message>
    <message>
        <source>磁盘是只读的</source>
        <translation>The disk is read-only</translation>
    </message>
    <message>
        <source>写入文件时出错</source>
        <translation>Writing the file failed</translation>
    </message>
    <message>
        <source>无法处理该文件</source>
        <translation>The file cannot be used</translation>
    </message>
    <message>
        <source>可以读取的格式：BMP、PNG、JPEG、GIF、ICO、CUR、PBM、PGM、PPM、XBM 和 XPM。</source>
        <translation>The formats read are BMP, PNG, JPEG, GIF, ICO, CUR, PBM, PGM, PPM, XBM and XPM.</translation>
    </message>
</context>
<context>
    <name>ListClipboard</name>
    <message>
        <source>“%1”中两个“|”之间没有偏色文本，没有添加任何偏色。</source>
        <translation>In “%1” there is no deviation text between two “|”; no deviation was added.</translation>
    </message>
    <message>
        <source>“%1”不是有效的偏色文本（应为 XXXXXX-XXXXXX，多个用“|”连接），没有添加任何偏色。</source>
        <translation>“%1” is not a valid deviation text (XXXXXX-XXXXXX is expected, several joined by “|”); no deviation was added.</translation>
    </message>
    <message>
        <source>“%1”不是颜色：第 %2 个字符“%3”不是十六进制数字</source>
        <translation>“%1” is not a colour: character %2, “%3”, is not a hex digit</translation>
    </message>
    <message>
        <source>“%1”不是颜色：只有 %2 位十六进制数字，应为六位</source>
        <translation>“%1” is not a colour: it has only %2 hex digits, not six</translation>
    </message>
    <message>
        <source>“%1”不是颜色：有 %2 位十六进制数字，应为六位</source>
        <translation>“%1” is not a colour: it has %2 hex digits, not six</translation>
    </message>
    <message>
        <source>“%1”不是颜色</source>
        <translation>“%1” is not a colour</translation>
    </message>
    <message>
        <source>%1（应为六位十六进制数，如 1E90FF、#1E90FF 或 0x1E90FF），没有添加任何颜色。</source>
        <translation>%1 (six hex digits are expected, as in 1E90FF, #1E90FF or 0x1E90FF); no colour was added.</translation>
    </message>
</context>
<context>
    <name>LongWork</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MatchView</name>
    <message>
        <source>清除目标</source>
        <translation>Clear target</translation>
    </message>
    <message>
        <source>目标内：%1
误匹配：%2</source>
        <translation>In target: %1
Outside: %2</translation>
    </message>
    <message>
        <source>命中：%1</source>
        <translation>Hits: %1</translation>
    </message>
</context>
<context>
    <name>NumberInput</name>
    <message>
        <source>%1“%2”不是有效的整数（应为 %3 到 %4 之间的十进制整数）</source>
        <translation>%1 “%2” is not a valid integer (a decimal integer from %3 to %4 is expected)</translation>
    </message>
</context>
<context>
    <name>PatternCheck</name>
    <message>
        <source>多张图片检验图案</source>
        <translation>Check the pattern against several pictures</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>匹配</source>
        <translation>Matches</translation>
    </message>
    <message>
        <source>第一处</source>
        <translation>First</translation>
    </message>
    <message>
        <source>目标内</source>
        <translation>In target</translation>
    </message>
    <message>
        <source>误匹配</source>
        <translation>Outside</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>正在检验…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>PatternCommands</name>
    <message>
        <source>多点找色…</source>
        <translation>Multi-point pattern…</translation>
    </message>
    <message>
        <source>复制为 FindMultiColor 调用</source>
        <translation>Copy as a FindMultiColor call</translation>
    </message>
    <message>
        <source>复制为 AutoJs6 调用</source>
        <translation>Copy as an AutoJs6 call</translation>
    </message>
    <message>
        <source>复制为 FindText 调用</source>
        <translation>Copy as a FindText call</translation>
    </message>
    <message>
        <source>新点偏差须是 6 位十六进制数（如 000000、0A0A0A）。</source>
        <translation>The deviation of new points must be six hex digits (like 000000 or 0A0A0A).</translation>
    </message>
    <message>
        <source>首色：%1
各点：%2</source>
        <translation>First: %1
Points: %2</translation>
    </message>
    <message>
        <source>请先在预览图上单击添加点，或粘贴图案文本！</source>
        <translation>Click the preview to add points, or paste a pattern, first!</translation>
    </message>
    <message>
        <source>预览区没有图片。</source>
        <translation>The preview holds no picture.</translation>
    </message>
    <message>
        <source>请先在预览图上选择目标区域（选择图片指定区域）！</source>
        <translation>Select the target region on the preview first (the region button)!</translation>
    </message>
    <message>
        <source>正在选点，请稍候…</source>
        <translation>Choosing points, please wait…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>选择不得匹配的对比图片</source>
        <translation>Choose pictures where the pattern must not match</translation>
    </message>
    <message>
        <source>选择要检验的图片</source>
        <translation>Choose the pictures to check</translation>
    </message>
</context>
<context>
    <name>PatternPointsModel</name>
    <message>
        <source>首色</source>
        <translation>First</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>偏差</source>
        <translation>Deviation</translation>
    </message>
    <message>
        <source>排除</source>
        <translation>Not</translation>
    </message>
    <message>
        <source>像素数</source>
        <translation>Pixels</translation>
    </message>
</context>
<context>
    <name>PatternTexts</name>
    <message>
        <source>不是颜色</source>
        <translation>not a colour</translation>
    </message>
    <message>
        <source>不是偏移</source>
        <translation>not an offset</translation>
    </message>
    <message>
        <source>不是 dx|dy|颜色</source>
        <translation>not dx|dy|colour</translation>
    </message>
    <message>
        <source>空白的一段</source>
        <translation>an empty part</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>图中没有匹配。</source>
        <translation>No match in the picture.</translation>
    </message>
    <message>
        <source>匹配 %1 处，按扫描方向第一处：%2</source>
        <translation>%1 matches; the first in the scan order: %2</translation>
    </message>
    <message>
        <source>目标内：%1  误匹配：%2</source>
        <translation>In target: %1  Outside: %2</translation>
    </message>
    <message>
        <source>已选 %1 个点：图案只在目标处（%2）匹配，对比图片中没有匹配。</source>
        <translation>Chose %1 points: the pattern matches only at the target (%2), and not in the other pictures.</translation>
    </message>
    <message>
        <source>%1 个点以内找不到唯一的图案；这是最好的一个：图中匹配 %2 处，对比图片中匹配 %3 处。</source>
        <translation>No unique pattern within %1 points; this is the best one: %2 matches in the picture, %3 in the other pictures.</translation>
    </message>
    <message>
        <source>已复制调用。</source>
        <translation>The call is on the clipboard.</translation>
    </message>
    <message>
        <source>注意：有的实现不含区域的右边列和下边行（x2、y2），必要时各加 1。</source>
        <translation>Note: some implementations leave out the region’s right column and bottom row (x2, y2); add 1 to each where needed.</translation>
    </message>
    <message>
        <source>注意：有的实现忽略点前的“-”（排除点）。</source>
        <translation>Note: some implementations ignore the “-” before a point (a negative point).</translation>
    </message>
    <message>
        <source>注意：此引擎没有排除点，已略去排除点，可能多匹配。</source>
        <translation>Note: this engine has no negative points; they were left out, so it may match more.</translation>
    </message>
    <message>
        <source>注意：此引擎每点只取一个颜色，其余颜色已略去。</source>
        <translation>Note: this engine takes one colour a point; the others were left out.</translation>
    </message>
    <message>
        <source>注意：此引擎所有点共用一个阈值（取最大偏差），可能多匹配。</source>
        <translation>Note: this engine takes one threshold for all points (the largest deviation), so it may match more.</translation>
    </message>
    <message>
        <source>注意：此引擎没有扫描方向，结果按它自己的顺序给出。</source>
        <translation>Note: this engine has no scan order; results come in its own order.</translation>
    </message>
    <message>
        <source>注意：从中心向外时，距离相同的点可能以不同顺序给出。</source>
        <translation>Note: from the centre outward, places at the same distance may come in another order.</translation>
    </message>
    <message>
        <source>注意：此引擎只把首色限制在区域内。</source>
        <translation>Note: this engine limits only the first colour to the region.</translation>
    </message>
    <message>
        <source>注意：某点的颜色多于此引擎所能接受的个数。</source>
        <translation>Note: a point has more colours than this engine takes.</translation>
    </message>
    <message>
        <source>图案文本多于两行：%1（第一行是首色，第二行是各点）</source>
        <translation>The pattern text has more than two lines: %1 (the first colours go on the first line, the points on the second)</translation>
    </message>
    <message>
        <source>图案文本没有首色。</source>
        <translation>The pattern text has no first colour.</translation>
    </message>
    <message>
        <source>首色有误：%1</source>
        <translation>Bad first colour: %1</translation>
    </message>
    <message>
        <source>各点有误：%1（每点写作 dx|dy|颜色，如 12|-3|FFFFFF-101010，点之间用“,”）</source>
        <translation>Bad points: %1 (a point is dx|dy|colour, like 12|-3|FFFFFF-101010, points joined by “,”)</translation>
    </message>
    <message>
        <source>各点偏差已按 %1 张显示目标的图片放宽：其中 %2 张在目标处匹配；不得匹配的图片中匹配 %3 处。</source>
        <translation>The points’ deviations were widened to the %1 pictures that show the target: %2 of them match at the target; the pictures where it must not match have %3 matches.</translation>
    </message>
    <message>
        <source>注意：此引擎只找所有点都在区域内的匹配，有点超出区域的找不到。</source>
        <translation>Note: this engine finds only matches with every point inside the region; a match with points beyond it is not found.</translation>
    </message>
    <message>
        <source>注意：此引擎给出的 X、Y 是各点外框的中心，首色在 (%1, %2)。</source>
        <translation>Note: this engine gives X, Y as the middle of the box around the points; the first colour is at (%1, %2).</translation>
    </message>
    <message>
        <source>注意：颜色按 RGB 顺序；同类插件中有的按 BGR（BBGGRR-DBDGDR）读颜色，并把方向放在相似度之前，用这类插件时请对调。</source>
        <translation>Note: the colours are in RGB order; some plug-ins of this family read them as BGR (BBGGRR-DBDGDR) and put the direction before the similarity: swap them for those.</translation>
    </message>
</context>
<context>
    <name>PatternWindow</name>
    <message>
        <source>多点找色</source>
        <translation>Multi-point pattern</translation>
    </message>
    <message>
        <source>0 从上到下，每行从左到右</source>
        <translation>0 rows top to bottom, left to right</translation>
    </message>
    <message>
        <source>1 从下到上，每行从左到右</source>
        <translation>1 rows bottom to top, left to right</translation>
    </message>
    <message>
        <source>2 从上到下，每行从右到左</source>
        <translation>2 rows top to bottom, right to left</translation>
    </message>
    <message>
        <source>3 从下到上，每行从右到左</source>
        <translation>3 rows bottom to top, right to left</translation>
    </message>
    <message>
        <source>4 从中心向外</source>
        <translation>4 outward from the centre</translation>
    </message>
    <message>
        <source>5 从左到右，每列从上到下</source>
        <translation>5 columns left to right, top to bottom</translation>
    </message>
    <message>
        <source>6 从右到左，每列从上到下</source>
        <translation>6 columns right to left, top to bottom</translation>
    </message>
    <message>
        <source>7 从左到右，每列从下到上</source>
        <translation>7 columns left to right, bottom to top</translation>
    </message>
    <message>
        <source>8 从右到左，每列从下到上</source>
        <translation>8 columns right to left, bottom to top</translation>
    </message>
    <message>
        <source>所有点都在区域内</source>
        <translation>Every point in the region</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>自动选点</source>
        <translation>Choose points</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>删除点</source>
        <translation>Delete point</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>用多张图片检验…</source>
        <translation>Check in pictures…</translation>
    </message>
    <message>
        <source>添加对比图片…</source>
        <translation>Add pictures…</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>窗口打开时，单击预览图添加点（第一个点是首色），Ctrl+单击添加排除点；方向键移动选中的点，Del 删除。</source>
        <translation>While this window is open, a click on the preview adds a point (the first is the first colour) and Ctrl+click a negative point; the arrow keys move the selected point, Del deletes it.</translation>
    </message>
    <message>
        <source>新点偏差:</source>
        <translation>New points’ deviation:</translation>
    </message>
    <message>
        <source>扫描方向:</source>
        <translation>Scan order:</translation>
    </message>
    <message>
        <source>最多点数:</source>
        <translation>At most points:</translation>
    </message>
    <message>
        <source>对比图片（自动选点用）：不勾选的图中不得匹配；勾选的图在同一位置也是目标，各点偏差按其颜色变化放宽:</source>
        <translation>Other pictures (for choosing points): it must not match in those not ticked; a ticked one shows the target at the same place, and the points’ deviations take in how its colours differ there:</translation>
    </message>
</context>
<context>
    <name>PictureCheck</name>
    <message>
        <source>内存不足</source>
        <translation>Not enough memory</translation>
    </message>
</context>
<context>
    <name>PictureCheckWindow</name>
    <message>
        <source>多张图片检验</source>
        <translation>Check several pictures</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>合计</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>目标内</source>
        <translation>In target</translation>
    </message>
    <message>
        <source>误匹配</source>
        <translation>Outside</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>正在检验…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>双击一行查看该图片的二值化结果；点击列头排序。</source>
        <translation>Double-click a row to see that picture&apos;s binarization; click a column header to sort.</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>正在检验图片，请稍候…</source>
        <translation>Checking the pictures, please wait…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>二值化：%1</source>
        <translation>Binarization: %1</translation>
    </message>
</context>
<context>
    <name>PictureFiles</name>
    <message>
        <source>选择图片</source>
        <translation>Choose a picture</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>BMP图片(*.bmp)</source>
        <translation>BMP picture (*.bmp)</translation>
    </message>
    <message>
        <source>PNG图片(*.png)</source>
        <translation>PNG picture (*.png)</translation>
    </message>
    <message>
        <source>没有打开以下文件，因为文件名不是可以打开的图片格式（%1）：
%2</source>
        <translation>These files were not opened: their names are not those of a picture format that can be opened (%1):
%2</translation>
    </message>
</context>
<context>
    <name>PictureFormats</name>
    <message>
        <source>所有图片(%1)</source>
        <translation>All pictures (%1)</translation>
    </message>
</context>
<context>
    <name>Probe</name>
    <message>
        <source>出现意外，请重启本程序</source>
        <translation>Something unexpected happened; please restart the program</translation>
    </message>
</context>
<context>
    <name>Prompts</name>
    <message>
        <source>提示</source>
        <translation>Question</translation>
    </message>
</context>
<context>
    <name>ScreenCapture</name>
    <message>
        <source>抓图失败：%1</source>
        <translation>Capture failed: %1</translation>
    </message>
    <message>
        <source>取色失败：</source>
        <translation>Picking the colour failed: </translation>
    </message>
    <message>
        <source>抓图失败：</source>
        <translation>Capture failed: </translation>
    </message>
    <message>
        <source>系统不让本程序复制屏幕。</source>
        <translation>The system does not let this program copy the screen.</translation>
    </message>
    <message>
        <source>桌面没有给出屏幕的画面。Wayland 桌面通过截图门户给出画面：请确认已安装并运行 xdg-desktop-portal 以及桌面对应的后端（GNOME：xdg-desktop-portal-gnome，KDE：xdg-desktop-portal-kde，sway 等：xdg-desktop-portal-wlr 和 grim）。也可以用别的程序截图，再用“打开图片”载入。</source>
        <translation>The desktop gave no picture of the screen. A Wayland desktop gives it through its screenshot portal: make sure xdg-desktop-portal and the backend for the desktop are installed and running (GNOME: xdg-desktop-portal-gnome, KDE: xdg-desktop-portal-kde, sway and the like: xdg-desktop-portal-wlr and grim). You can also take a screenshot with another program and load it with &quot;Open picture&quot;.</translation>
    </message>
</context>
<context>
    <name>SetCheck</name>
    <message>
        <source>用多张图片检验勾选的偏色…</source>
        <translation>Check the checked deviations against several pictures…</translation>
    </message>
    <message>
        <source>选择要检验的图片</source>
        <translation>Choose the pictures to check</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>用法：ZerithCalculator [--capture | --pick]
  --capture  抓图（已经运行的偏色计算器来做）
  --pick     在屏幕快照上取色，加入颜色列表
</source>
        <translation>Usage: ZerithCalculator [--capture | --pick]
  --capture  capture the screen (the copy already running does it)
  --pick     pick a colour on a snapshot of the screen into the colour list
</translation>
    </message>
</context>
<context>
    <name>TFormMain</name>
    <message>
        <source>Zerith偏色计算器V%1【永久免费，同样适用于其他自动化插件】【开源项目】</source>
        <translation>Zerith Colour Deviation Calculator V%1 [free for ever, also for other automation plug-ins] [open source]</translation>
    </message>
    <message>
        <source>当前RGB：</source>
        <translation>RGB now:</translation>
    </message>
    <message>
        <source>图片预览(可以直接拖动图片文件到预览区，方向键可以微调鼠标移动，抓图快捷键：CTRL+Q)</source>
        <translation>Picture preview (drop picture files here; the arrow keys nudge the mouse; capture hotkey: CTRL+Q)</translation>
    </message>
    <message>
        <source>抓图[CTRL+Q]</source>
        <translation>Capture[CTRL+Q]</translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation>Open picture</translation>
    </message>
    <message>
        <source>另存图片</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>在预览图上先后单击矩形区域的两个角，把区域内的所有颜色添加到颜色列表；选择时再次单击本按钮可取消选择</source>
        <translation>Click two corners of a rectangle on the preview, one after the other, to add every colour inside it to the colour list; click this button again to cancel the selection</translation>
    </message>
    <message>
        <source>选择图片指定区域并添加区域内所有颜色到列表</source>
        <translation>Select a region of the picture and add all its colours to the list</translation>
    </message>
    <message>
        <source>把预览图中所有不同的颜色添加到颜色列表（图片较大时较慢）</source>
        <translation>Add every distinct colour of the preview picture to the colour list (slow for large pictures)</translation>
    </message>
    <message>
        <source>添加所有颜色</source>
        <translation>Add all colours</translation>
    </message>
    <message>
        <source>偏色计算(左键单击图片预览区可添加颜色到列表，或者鼠标移动按下【ALT+1】可以获取屏幕鼠标所指颜色)</source>
        <translation>Deviation (click the preview to add a colour to the list, or press [ALT+1] for the colour under the mouse)</translation>
    </message>
    <message>
        <source>颜色列表[RGB]（Del键可直接删除，可按Ctrl或者Shift键多选删除，点击列头可以排序颜色）</source>
        <translation>Colour list [RGB] (Del deletes, Ctrl or Shift select several, a header click sorts)</translation>
    </message>
    <message>
        <source>&lt;-添加颜色</source>
        <translation>&lt;-Add colour</translation>
    </message>
    <message>
        <source>X清空颜色X</source>
        <translation>X Clear all X</translation>
    </message>
    <message>
        <source>“计算多段偏色”的间隔：颜色按亮度排序后，相邻两个颜色的亮度相差不超过此值就归入同一段偏色</source>
        <translation>The interval of “Segments”: with the colours sorted by luminance, neighbours whose luminance differs by no more than this share one deviation</translation>
    </message>
    <message>
        <source>间隔:</source>
        <translation>Step:</translation>
    </message>
    <message>
        <source>计算偏色</source>
        <translation>Deviation</translation>
    </message>
    <message>
        <source>计算多段偏色</source>
        <translation>Segments</translation>
    </message>
    <message>
        <source>红色(R)色差值：下方按钮添加红色分量与颜色列表第一个颜色相差不超过此值的颜色</source>
        <translation>Red (R) tolerance: the button below adds colours whose red differs from the first colour of the list by no more than this</translation>
    </message>
    <message>
        <source>R:</source>
        <translation>R:</translation>
    </message>
    <message>
        <source>绿色(G)色差值：下方按钮添加绿色分量与颜色列表第一个颜色相差不超过此值的颜色</source>
        <translation>Green (G) tolerance: the button below adds colours whose green differs from the first colour of the list by no more than this</translation>
    </message>
    <message>
        <source>G:</source>
        <translation>G:</translation>
    </message>
    <message>
        <source>蓝色(B)色差值：下方按钮添加蓝色分量与颜色列表第一个颜色相差不超过此值的颜色</source>
        <translation>Blue (B) tolerance: the button below adds colours whose blue differs from the first colour of the list by no more than this</translation>
    </message>
    <message>
        <source>B:</source>
        <translation>B:</translation>
    </message>
    <message>
        <source>把预览图中R、G、B分量与颜色列表第一个颜色相差都不超过上方色差值的所有颜色添加到颜色列表</source>
        <translation>Add every colour of the preview whose red, green and blue each differ from the first colour of the list by no more than the tolerances above</translation>
    </message>
    <message>
        <source>根据颜色列表第一个和RGB颜色偏差添加颜色到颜色列表</source>
        <translation>Add the colours within the RGB tolerances of the first colour in the list</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>刷新二值化区</source>
        <translation>Refresh preview</translation>
    </message>
    <message>
        <source>把偏色列表中勾选的偏色用“|”连接成一个偏色文本，复制到剪贴板</source>
        <translation>Join the checked deviations of the list with “|” into one set text and copy it to the clipboard</translation>
    </message>
    <message>
        <source>生成色彩范围并复制到剪贴板</source>
        <translation>Make the colour set and copy it to the clipboard</translation>
    </message>
    <message>
        <source>二值化预览区（选择偏色列表的颜色范围然后刷新二值化区，可以查看计算的偏色是否正确）</source>
        <translation>Binarization preview (check deviations in the list, then refresh, to see whether they match the right pixels)</translation>
    </message>
    <message>
        <source>关于偏色计算器</source>
        <translation>About the calculator</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;guide.html&quot;&gt;使用说明：偏色计算器用户指南&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;guide_en.html&quot;&gt;How to use it: the calculator’s user guide&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;format.html&quot;&gt;偏色文本格式说明&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;format.html&quot;&gt;The deviation text format (Chinese)&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;cli.html&quot;&gt;命令行工具 zerith 的用法&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;cli.html&quot;&gt;The command-line tool zerith (Chinese)&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;changes.html&quot;&gt;更新记录：各版本的变化&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;changes.html&quot;&gt;Changes: what each version brought (Chinese)&lt;/a&gt;</translation>
    </message>
    <message>
        <source>使用方法大致同旧版计算器：
1.抓图，快捷键[Ctrl+Q]
2.点击添加颜色到列表[可以按区域添加]
3.点击[计算最佳偏色并复制]，二值化区可以预览
4.直接粘贴到代码使用

本程序为开源项目，版权归其作者所有，欢迎反馈意见
反馈方式：在本项目的问题跟踪器中提交问题
说明文档：见上方链接（随程序附带，无需联网）
最后更新：%2 V%1</source>
        <translation>Used much like the old calculator:
1. Capture, hotkey [Ctrl+Q]
2. Click to add colours [or add a region]
3. Click [Deviation]; check the binarization
4. Paste the result into your script

Open source; the rights belong to its authors.
Feedback: file an issue in the project tracker
Docs: the links above (shipped, no network)
Last updated: %2 V%1</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>取消选择</source>
        <translation>Cancel selection</translation>
    </message>
</context>
<context>
    <name>ZerithApplication</name>
    <message>
        <source>Zerith偏色计算器</source>
        <translation>Zerith Colour Deviation Calculator</translation>
    </message>
    <message>
        <source>出现意外错误</source>
        <translation>An unexpected error occurred</translation>
    </message>
    <message>
        <source>内存不足，无法完成这项操作</source>
        <translation>Not enough memory to complete this operation</translation>
    </message>
</context>
</TS>
