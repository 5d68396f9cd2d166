<map version="freeplane 1.9.13">
<!--To view this file, download free mind mapping software Freeplane from https://www.freeplane.org -->
<node TEXT="Wurzel&#xa;zweite Zeile" FOLDED="false" ID="ID_1" CREATED="1" MODIFIED="2">
<hook NAME="MapStyle"><map_styles><stylenode LOCALIZED_TEXT="styles.root_node"/></map_styles></hook>
<node TEXT="Rechts" POSITION="right" ID="ID_2" COLOR="#ff0000" BACKGROUND_COLOR="#00ff00" FOLDED="true" LINK="https://example.org">
<font NAME="SansSerif" SIZE="14" BOLD="true" ITALIC="true"/>
<icon BUILTIN="full-2"/><icon BUILTIN="button_ok"/><icon BUILTIN="penguin"/><icon BUILTIN="flag-pink"/>
<cloud COLOR="#f0f0f0" SHAPE="ARC"/>
<edge COLOR="#0000ff"/>
<arrowlink DESTINATION="ID_4" MIDDLE_LABEL="hin" STARTARROW="NONE" ENDARROW="DEFAULT"/>
<richcontent TYPE="NOTE"><html><head></head><body>
<p>erste Zeile</p>
<p></p>
<p>dritte <b>fett</b></p>
</body></html></richcontent>
<node TEXT="Kind" ID="ID_3"><arrowlink DESTINATION="ID_2"/></node>
</node>
<node POSITION="left" ID="ID_4" LINK="#ID_2"><richcontent TYPE="NODE"><html><head/><body><p>Links</p><p>reich</p></body></html></richcontent>
<arrowlink DESTINATION="ID_2" SOURCE_LABEL="zurück"/>
<arrowlink DESTINATION="ID_404"/>
<arrowlink DESTINATION="ID_4"/>
<hook URI="bild.png" SIZE="1.0" NAME="ExternalObject"/>
</node>
<node TEXT="ohne ID" POSITION="left"/>
</node>
</map>