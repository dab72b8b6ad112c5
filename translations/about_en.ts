<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AboutBox</name>
    <message>
        <source>このプログラムについて…</source>
        <translation>About polishsim…</translation>
    </message>
    <message>
        <source>polishsim について</source>
        <translation>About polishsim</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;polishsim %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;望遠鏡の反射鏡の研磨シミュレータ&lt;/p&gt;&lt;p&gt;このプログラムはフリーソフトウェアです。GNU 一般公衆利用許諾書（GNU General Public License）バージョン 3、または（お好みで）それ以降のバージョンの条件の下で再配布・改変できます（GPL-3.0-or-later）。無保証です。&lt;/p&gt;&lt;p&gt;Qt %2&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;polishsim %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A simulator of the polishing of telescope mirrors&lt;/p&gt;&lt;p&gt;This program is free software: you may redistribute and modify it under the terms of the GNU General Public License, version 3 or (at your option) any later version (GPL-3.0-or-later). It comes with NO WARRANTY.&lt;/p&gt;&lt;p&gt;Qt %2&lt;/p&gt;</translation>
    </message>
</context>
</TS>
