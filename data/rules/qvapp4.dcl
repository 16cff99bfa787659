<!SGML "ISO 8879:1986"
  --
     SGML declaration of the qvapp4 HTML document type (qvapp4.dtd).

     Document character set: ISO 10646 as HTML uses it, so numeric character
     references and the symbol entities mean the same as in HTML 4.01; the
     Latin-1 range 160-255 is included, C0 and C1 controls other than TAB,
     LF and CR are unused.

     Quantities are raised well above the reference set: names and literals
     in real pages are long, and the editor's own attributes and the
     extension-set declarations make large attribute lists.  NAMELEN is
     finite because the parser sizes its name buffers by it.
     Only reference delimiters are used (no HCRO), so the editor's parser
     and OpenSP read this declaration alike.
  --

  CHARSET
    BASESET
      "ISO Registration Number 177//CHARSET ISO/IEC 10646-1:1993 UCS-4 with implementation level 3//ESC 2/5 2/15 4/6"
    DESCSET 0       9       UNUSED
            9       2       9
            11      2       UNUSED
            13      1       13
            14      18      UNUSED
            32      95      32
            127     1       UNUSED
            128     32      UNUSED
            160     55136   160
            55296   2048    UNUSED  -- surrogates --
            57344   1056768 57344

  CAPACITY SGMLREF
    TOTALCAP 400000
    GRPCAP   400000
    ENTCAP   400000

  SCOPE DOCUMENT

  SYNTAX
    SHUNCHAR CONTROLS 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16
                      17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 127
    BASESET "ISO 646IRV:1991//CHARSET International Reference Version (IRV)//ESC 2/8 4/2"
    DESCSET 0 128 0

    FUNCTION
      RE          13
      RS          10
      SPACE       32
      TAB SEPCHAR  9

    NAMING
      LCNMSTRT ""
      UCNMSTRT ""
      LCNMCHAR ".-_:"
      UCNMCHAR ".-_:"
      NAMECASE GENERAL YES
               ENTITY  NO

    DELIM GENERAL  SGMLREF
          SHORTREF SGMLREF

    NAMES SGMLREF

    QUANTITY SGMLREF
      ATTCNT   256
      ATTSPLEN 65536
      BSEQLEN  960
      ENTLVL   16
      GRPCNT   256
      GRPGTCNT 256
      GRPLVL   32
      LITLEN   65536
      NAMELEN  256
      PILEN    65536
      TAGLEN   65536
      TAGLVL   100

  FEATURES
    MINIMIZE
      DATATAG  NO
      OMITTAG  YES
      RANK     NO
      SHORTTAG YES
    LINK
      SIMPLE   NO
      IMPLICIT NO
      EXPLICIT NO
    OTHER
      CONCUR   NO
      SUBDOC   NO
      FORMAL   YES

  APPINFO NONE
>
