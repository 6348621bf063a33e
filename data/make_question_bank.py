#!/usr/bin/env python3
"""Builds data/questions.csv, the source of the shipped question bank, and the sources of the
three anthology banks and the school list's bank, from a real corpus.

Every question is made mechanically from the chinese-poetry corpus (npm package
chinese-poetry 2.0.1, MIT licence), so that every answer is the corpus's own text, checked
against a second source and against the whole corpus for ambiguity. Run it again with the
same inputs and it writes the same file byte for byte.

    python3 data/make_question_bank.py [--work DIR] [--output data/questions.csv]
                                       [--anthologies data] [--errata data/errata.tsv]
                                       [--school-list data/school_list.tsv]

Inputs
  * `npm pack chinese-poetry@2.0.1` into the scratch folder DIR (default
    /tmp/varnelo-poetry; the tarball is reused when its SHA-1 matches). The package unpacks to
    362 MB, so only these members are read, straight out of the tarball:
      dist/mengxue/tangshisanbaishou.json   唐诗三百首, Traditional script
      dist/mengxue/qianjiashi.json          千家诗, Traditional script
      dist/songci/宋词三百首.json            宋词三百首, Simplified with leftover Traditional
      dist/quantangshi/poet.tang.*.json     full Tang poetry, Traditional
      dist/quantangshi/poet.song.*.json     full Song poetry, Traditional
      dist/songci/ci.song.*.json            full Song ci
      dist/rank/*/*.rank.*.json             search hits per poem of the full corpora
      dist/shijing, caocaoshiji, wudaishici/nantang, yuanqu
                                            诗经, 曹操, 南唐二主词, 元曲: for the school list,
                                            and as poems a learner could mean
    (dist/quantangshi/唐诗三百首.json is not used: it follows other readings and carries
    editorial brackets.)
  * Debian `opencc` with t2s.json turns every text into Simplified script; "・" (U+30FB, not
    in GBK) becomes "·" (U+00B7).
  * Debian `fortunes-zh`'s Tang 300 selection (/usr/share/games/fortunes/tang300) serves as a
    cross-check only; none of its text reaches the output.

Lines and couplets
  A poem's text is cut into lines at the punctuation marks ，。？！；：、 (editorial notes in
  brackets and quotation marks are dropped first). Within each paragraph of a shi, lines are
  paired in order, first with second, third with fourth, and a pair is a couplet only when the
  paragraph holds an even number of lines, all of five or all of seven Chinese characters. A
  ci gives one couplet only, from its opening sentence: its first two lines, each of three to
  seven characters, neither ending at a pause mark "、".

Checks on each couplet (each drops what fails and is counted in the report)
  * 唐诗三百首: kept only when fortunes-zh's selection has the identical two lines, in order.
    Where the two texts read differently the couplet goes, whichever reading is the common
    school text. Author names are compared apart, since fortunes-zh has slips of its own
    (韩翎 for 韩翃, 张藉 for 张籍): a poem's author counts as confirmed when fortunes-zh or
    the full Tang/Song poetry names the same author for one of its kept couplets.
  * 千家诗: kept only when the full Tang or Song poetry has the two lines, in order, under the
    same author.
  * 宋词三百首: kept only when the full ci corpus has the two lines, in order, under the same
    author.
  A 千家诗 poem that shares a line with a 唐诗三百首 poem of the same author is that poem
  again and is left out before any check.
  For the 300 questions, a poem listed in MISREADINGS below is left out before any check too
  (the banks have the errata table instead). Each entry names the author, the title as the
  corpus gives it (in Simplified script), the misread line and why; an entry that matches no
  anthology poem stops the script.

Kinds of question, and how ambiguity is removed (the "whole corpus" is every poem of every
input file above, shi and ci, anthologies included)
  next    「床前明月光」的下一句是？ → 疑是地上霜
          only when the prompt, wherever it stands as a line in the whole corpus, is always
          followed by that answer (a line ending a poem counts against it).
  prev    「疑是地上霜」的上一句是？ → 床前明月光
          only when the prompt is always preceded by that answer (a line opening a poem
          counts against it).
  source  「夕阳无限好，只是近黄昏。」出自哪首诗？ → 李商隐《登乐游原》   (ci: 出自哪首词？)
          only when the couplet occurs under one author in the whole corpus; for a ci, not
          when the quotation would end inside the sentence after a whole one.
  author  《泊秦淮》的作者是谁？ → 杜牧
          shi only (a ci's title is its tune), when the title occurs under one author in the
          whole corpus. Titles are compared by their base: the part before "·", a space or
          "/", without a trailing "其一" or "二首". Only poems with a verified couplet get one.
  Source and author questions need the poem's author confirmed (for 千家诗 and 宋词三百首
  the check above does that) and its title confirmed: its base title stands inside a title of
  the same author in the full corpus (竹里馆 in "辋川集 竹里馆"), or, for 唐诗三百首, equals
  the base of fortunes-zh's title for the same couplet. That catches slips such as 千家诗's
  答五陵太守 (答武陵田太守) and 唐诗三百首's 谢脁 for 谢朓. Poems of unknown authorship
  (佚名, 无名氏, 西鄙人) are left out.

Order and selection
  "Famous" is mechanical: first the poems of FAMOUS below, a short hand-picked list of the
  best-known poems named by author and first line, in its order; then the remaining poems,
  taken in turn by ROUND_ROBIN from 唐诗三百首, 千家诗 and 宋词三百首 (3:1:1), each in the
  anthology's own order. Each poem gives at most two questions, never two on the same couplet
  nor two of one kind; the kind is the available one furthest below its share in KIND_SHARE.
  A poem's first question takes the earliest couplet that allows that kind (the opening is the
  part most people know); the second draws its couplet with random.Random(SEED). Selection
  stops at TOTAL questions, numbered from 1 in that order.

Anthology banks
  Beside the 300 questions, each anthology becomes a bank of its own: tang300 (唐诗三百首),
  songci300 (宋词三百首) and qianjiashi (千家诗), written as NAME.csv with its contents file
  NAME.txt into the --anthologies folder. Poem n of the anthology (counted from 1 in the
  anthology's own order, every poem counted, kept or not) has the IDs n × 1000 + 1,
  n × 1000 + 2, ...: its author question first, then for each couplet in order its next, prev
  and source questions, as far as the checks allow. A poem that keeps no question leaves its
  numbers unused. A question whose text an earlier poem of the same bank already asks is left
  out. The contents file, UTF-8, has a short head, then one line per poem: its number, the ID
  of its first question ("—" when it has none) and author《title》.
  The banks are made from the reviewed text: every poem of the three anthologies has been read
  by hand against the received text, and data/errata.tsv (see bank_errata.py) corrects what the
  corpus misreads, names, numbers and attributes wrongly, before any check. So the rules differ
  from the 300's:
    * the reading is a second source of its own: a couplet fortunes-zh and the full corpus lack
      is kept (and counted); every title and author counts as confirmed;
    * a prompt, couplet or title is judged against the poems a learner could mean: the
      anthologies, and the poems of the full corpus of the same or an earlier period (Tang for
      唐诗三百首 and a 千家诗 poem whose author is Tang only, Tang and Song otherwise) that
      learners may know: a poem with fewer than KNOWN_HITS search hits in the corpus's rank
      files, a poem made of others' lines (集句, 偈) and other copies under the poem's own author
      do not count;
    * a ci is cut into lines at ，。？！；：, never at the pause mark 、, and every two
      neighbouring lines of three to eleven Chinese characters are a couplet; its source
      question needs whole sentences (or the opening up to a comma). A three-character line is
      never a prompt alone: it is quoted with the line before it (next) or after it (prev);
    * 千家诗 keeps its poems that are also in 唐诗三百首, under the same title and text (the
      errata table makes them agree).
  The 300 questions are chosen from the corpus as read, by the first rules, so that the table
  changes nothing in them but what it corrects; a chosen question is then read in the reviewed
  text of its poem, and one left nothing to ask is replaced in its place by the next question
  the selection takes. Two poems of one anthology sharing two lines, a prompt with two answers
  in a bank, and a prompt answered otherwise in another bank (but for the title a 出自哪首
  question gives, which follows each anthology) stop the script.

The school list
  data/school_list.tsv (see school_list.py) lists the poems of the recommended recitation list
  of the curriculum standard for Chinese, grades 1-6 and 7-9, in its order, with where the
  corpus holds each one's text. Its bank, xiaoxue-chuzhong, numbers poem n of the list as the
  anthology banks do and is made by their rules, but that every poem, shi too, is asked line by
  line (every two neighbouring lines; a 出自哪首 question quotes a couplet of a regular shi or
  whole sentences), that a poem found in an anthology takes the anthology's reviewed text, and
  that the errata table's rows for bank xiaoxue-chuzhong give the school text. A poem the corpus
  lacks is listed in the contents file, marked 语料中没有, without questions.

Output
  UTF-8 CSV (RFC 4180, no BOM), header ID,QUESTION,ANSWER. Every text is Simplified Chinese
  with full-width punctuation, encodable in GBK, without "&" (the window's labels would read it
  as an accelerator mark), at most MAX_QUESTION and MAX_ANSWER characters: the limits of the
  window, read from quiz/text_limits.h.
  The script prints the counts per kind and the couplets dropped by each check, for the 300
  questions and for each anthology bank.
"""

import argparse
import collections
import copy
import csv
import difflib
import hashlib
import json
import os
import random
import re
import subprocess
import sys
import tarfile

import bank_errata
import school_list

PACKAGE = "chinese-poetry@2.0.1"
TARBALL = "chinese-poetry-2.0.1.tgz"
TARBALL_SHA1 = "b6e7e60d0accac7c723d066a5c360549aab8299d"
FORTUNES_TANG300 = "/usr/share/games/fortunes/tang300"
TEXT_LIMITS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "quiz",
                           "text_limits.h")

MEMBER_T300 = "package/dist/mengxue/tangshisanbaishou.json"
MEMBER_QJS = "package/dist/mengxue/qianjiashi.json"
MEMBER_SC300 = "package/dist/songci/宋词三百首.json"
MEMBER_FULL_SHI = re.compile(r"package/dist/quantangshi/poet\.(tang|song)\.\d+\.json")
MEMBER_FULL_CI = re.compile(r"package/dist/songci/ci\.song\.[0-9a-z]+\.json")
# Periods, in order: what a learner could mean reaches back, never forward. Early is everything
# before the Tang (诗经, 曹操), later everything after the Song (元曲).
EARLY, TANG, SONG, LATER = 0, 1, 2, 3
# The corpus's smaller collections, read for the school list's poems and as poems a learner could
# mean: member -> (collection, kind, period, author or None for the item's own, title field,
# text field).
MEMBER_EXTRA = {
    "package/dist/shijing/shijing.json": ("shijing", "shi", EARLY, "诗经", "title", "content"),
    "package/dist/caocaoshiji/caocao.json": ("caocao", "shi", EARLY, "曹操", "title",
                                             "paragraphs"),
    "package/dist/wudaishici/nantang/poetrys.json": ("nantang", "ci", TANG, None, "rhythmic",
                                                     "paragraphs"),
    "package/dist/yuanqu/yuanqu.json": ("yuanqu", "qu", LATER, None, "title", "paragraphs"),
}
EXTRA_COLLECTIONS = {value[0] for value in MEMBER_EXTRA.values()}
# Search hit counts per poem of the full corpora, one file per corpus file.
MEMBER_RANK = re.compile(r"package/dist/rank/(?:poet|ci)/(poet\.(?:tang|song)|ci\.song)\.rank"
                         r"(\.[0-9a-z]+)\.json")

SEED = 5
TOTAL = 300
KIND_SHARE = {"next": 0.35, "prev": 0.20, "source": 0.25, "author": 0.20}
KIND_ORDER = ("next", "prev", "source", "author")
ROUND_ROBIN = ("t300", "qjs", "t300", "sc300", "t300")
UNKNOWN_AUTHORS = {"佚名", "无名氏", "西鄙人"}

# The anthology banks: source key, file name, the anthology's name, what one piece is called.
# The school list's bank: source key, file name, title, what one piece is called.
SCHOOL = ("school", "xiaoxue-chuzhong", "课标必背古诗", "诗")
ANTHOLOGIES = (
    ("t300", "tang300", "唐诗三百首", "诗"),
    ("sc300", "songci300", "宋词三百首", "词"),
    ("qjs", "qianjiashi", "千家诗", "诗"),
)
IDS_PER_POEM = 1000
CI_LINE = range(3, 12)  # Chinese characters in a ci line that is asked (pause marks aside)
SHORT_LINE = 3  # a ci line this short is never a prompt alone: its neighbour comes with it
QUOTING_TITLE = re.compile(r"集句|集古|集唐|偈")  # poems made of, or quoting, others' lines
KNOWN_HITS = 1000  # search hits (the larger of Baidu's and 360's) of a poem learners may know

# The best-known poems, by author and first line (Simplified), in the order the bank shows them.
FAMOUS = [
    ("李白", "床前明月光"),
    ("孟浩然", "春眠不觉晓"),
    ("王之涣", "白日依山尽"),
    ("苏轼", "明月几时有"),
    ("王维", "红豆生南国"),
    ("柳宗元", "千山鸟飞绝"),
    ("李商隐", "向晚意不适"),
    ("杜牧", "清明时节雨纷纷"),
    ("杜牧", "烟笼寒水月笼沙"),
    ("张继", "月落乌啼霜满天"),
    ("李清照", "寻寻觅觅"),
    ("李白", "故人西辞黄鹤楼"),
    ("李白", "朝辞白帝彩云间"),
    ("王维", "独在异乡为异客"),
    ("岳飞", "怒发冲冠"),
    ("王之涣", "黄河远上白云间"),
    ("王翰", "葡萄美酒夜光杯"),
    ("王昌龄", "秦时明月汉时关"),
    ("杜甫", "两个黄鹂鸣翠柳"),
    ("王昌龄", "寒雨连江夜入吴"),
    ("柳永", "寒蝉凄切"),
    ("王维", "渭城朝雨浥轻尘"),
    ("贺知章", "少小离家老大回"),
    ("孟郊", "慈母手中线"),
    ("王安石", "爆竹声中一岁除"),
    ("杜甫", "国破山河在"),
    ("苏轼", "十年生死两茫茫"),
    ("杜甫", "岱宗夫如何"),
    ("杜甫", "风急天高猿啸哀"),
    ("白居易", "离离原上草"),
    ("朱熹", "半亩方塘一鉴开"),
    ("王维", "空山不见人"),
    ("王维", "空山新雨后"),
    ("辛弃疾", "东风夜放花千树"),
    ("贾岛", "松下问童子"),
    ("杜牧", "千里莺啼绿映红"),
    ("刘禹锡", "朱雀桥边野草花"),
    ("李商隐", "君问归期未有期"),
    ("苏轼", "水光潋滟晴方好"),
    ("李商隐", "锦瑟无端五十弦"),
    ("李商隐", "相见时难别亦难"),
    ("范仲淹", "碧云天"),
    ("杜牧", "折戟沉沙铁未销"),
    ("崔颢", "昔人已乘黄鹤去"),
    ("李白", "众鸟高飞尽"),
    ("王勃", "城阙辅三秦"),
    ("苏轼", "莫听穿林打叶声"),
    ("杜甫", "岐王宅里寻常见"),
    ("王湾", "客路青山外"),
    ("孟浩然", "故人具鸡黍"),
    ("林升", "山外青山楼外楼"),
    ("晏殊", "一曲新词酒一杯"),
    ("张九龄", "海上生明月"),
    ("杜甫", "丞相祠堂何处寻"),
    ("朱熹", "胜日寻芳泗水滨"),
    ("韩愈", "天街小雨润如酥"),
    ("辛弃疾", "千古江山"),
    ("王维", "独坐幽篁里"),
    ("李白", "青山横北郭"),
    ("韦应物", "独怜幽草涧边生"),
    ("陆游", "驿外断桥边"),
    ("白居易", "绿蚁新醅酒"),
    ("苏轼", "春宵一刻值千金"),
    ("孟浩然", "移舟泊烟渚"),
    ("辛弃疾", "郁孤台下清江水"),
    ("卢梅坡", "梅雪争春未肯降"),
    ("杜牧", "银烛秋光冷画屏"),
    ("李之仪", "我住长江头"),
    ("程颢", "云淡风轻近午天"),
    ("韩翃", "春城无处不飞花"),
    ("李清照", "薄雾浓云愁永昼"),
    ("李白", "花间一壶酒"),
    ("岑参", "北风卷地白草折"),
    ("白居易", "汉皇重色思倾国"),
    ("白居易", "浔阳江头夜送客"),
    ("李白", "金樽清酒斗十千"),
    ("叶绍翁", "应嫌屐齿印苍苔"),
    ("李白", "君不见"),
    ("常建", "清晨入古寺"),
    ("李白", "云想衣裳花想容"),
    ("姜夔", "淮左名都"),
    ("骆宾王", "西陆蝉声唱"),
    ("范成大", "昼出耘田夜绩麻"),
    ("欧阳修", "群芳过后西湖好"),
    ("曾几", "梅子黄时日日晴"),
    ("秦观", "山抹微云"),
    ("林逋", "众芳摇落独鲜妍"),
    ("宋祁", "东城渐觉风光好"),
]

# Anthology poems the corpus misreads, in every file alike: (author, title, misread line, why).
MISREADINGS = [
    ("吴文英", "渡江云三犯·渡江云", "晚风为落",
     "received text 晚风未落; the tune field is garbled too (usually 渡江云三犯, 西湖清明)"),
]

ASCII_MARKS = {",": "，", ".": "。", "?": "？", "!": "！", ";": "；", ":": "："}
NOTE = re.compile(r"[（(【\[{〔][^）)】\]}〕]*[）)】\]}〕]")
QUOTES = re.compile(r"[“”‘’「」『』\"']")
SPLIT = re.compile(r"([，。？！；：])")
PAUSE = "、"  # a pause inside a line (杨柳岸、晓风残月), never a line's end
BLANKS = re.compile(r"\s+")


def text_limits(path):
    """The longest question and answer the window shows whole, as the program itself states them
    in TEXT_LIMITS; the script stops when it cannot read them there."""
    with open(path, encoding="utf-8") as f:
        header = f.read()
    limits = []
    for name in ("kMaxQuestionCharacters", "kMaxAnswerCharacters"):
        found = re.findall(r"^inline constexpr std::size_t " + name + r" = (\d+);$", header,
                           re.MULTILINE)
        if len(found) != 1:
            sys.exit(f"{path}: no single definition of {name}")
        limits.append(int(found[0]))
    return tuple(limits)


MAX_QUESTION, MAX_ANSWER = text_limits(TEXT_LIMITS)


def is_han(ch):
    code = ord(ch)
    return (0x4E00 <= code <= 0x9FFF or 0x3400 <= code <= 0x4DBF or 0xF900 <= code <= 0xFAFF
            or 0x20000 <= code <= 0x3FFFF)


def all_han(text):
    return bool(text) and all(is_han(ch) for ch in text)


def han_count(text):
    return sum(1 for ch in text if is_han(ch))


def clean_ci_line(text):
    """A ci line fit to ask: Chinese characters, with pause marks only between them."""
    parts = text.split(PAUSE)
    return all(all_han(part) for part in parts) and han_count(text) in CI_LINE


class Line:
    """One line of a poem and the punctuation mark that ended it (empty at the very end)."""

    def __init__(self, text, mark):
        self.text = text
        self.mark = mark


def split_lines(text):
    """Cuts text into lines at the punctuation marks; spaces count as a comma."""
    text = NOTE.sub("", text)
    text = QUOTES.sub("", text)
    for ascii_mark, full_mark in ASCII_MARKS.items():
        text = text.replace(ascii_mark, full_mark)
    text = BLANKS.sub("，", text.strip())
    parts = SPLIT.split(text)
    lines = []
    for i in range(0, len(parts), 2):
        body = parts[i]
        mark = parts[i + 1] if i + 1 < len(parts) else ""
        if body:
            lines.append(Line(body, mark))
        elif lines and mark:
            lines[-1].mark = lines[-1].mark or mark
    return lines


def clean_title(title):
    """Writes a numbered part the way titles show it: "观书有感（其一）" as "观书有感·其一"."""
    title = re.sub(r"[（(](其[一二三四五六七八九十]+)[）)]", r"·\1", title.strip())
    return NOTE.sub("", title).strip()


class Poem:
    def __init__(self, source, author, title, paragraphs, period=None):
        self.source = source
        self.author = author
        self.title = clean_title(title)
        self.period = period  # full corpus: TANG or SONG, the file it comes from
        self.hits = None  # full corpus: its search hits, where the rank files give them
        self.collection = None  # full corpus: the collection it comes from
        # A ci (and a poem of the school list) is asked line by line, every two neighbouring
        # lines; a shi of the anthologies couplet by couplet.
        self.by_line = source == "sc300"
        self.noun = "词" if source == "sc300" else "诗"
        self.set_paragraphs(paragraphs)
        self.couplets = []  # pairs of Line, verified ones only after the checks
        self.attributed = False  # a second file names the same author for a couplet
        self.title_confirmed = False  # a second file has the title under that author
        self.reviewed_lines = set()  # line texts an errata row made
        self.corpus_author = author  # the name as the corpus gives it, before any correction

    def set_paragraphs(self, paragraphs):
        self.paragraph_texts = [p for p in paragraphs if p]
        self.paragraphs = [split_lines(p) for p in self.paragraph_texts]
        self.lines = [line for para in self.paragraphs for line in para]

    def first_line(self):
        return self.lines[0].text if self.lines else ""


def shi_couplets(poem):
    """Regular couplets: per paragraph, an even number of lines all of five or all of seven."""
    couplets = []
    for para in poem.paragraphs:
        lengths = {len(line.text) for line in para}
        if not para or len(para) % 2 or len(lengths) != 1 or lengths.pop() not in (5, 7):
            continue
        if not all(all_han(line.text) for line in para):
            continue
        couplets += [(para[i], para[i + 1]) for i in range(0, len(para), 2)]
    return couplets


def ci_opening(poem):
    """The opening sentence of a ci: its first two lines, when they make a clean pair."""
    if len(poem.lines) < 2:
        return []
    first, second = poem.lines[0], poem.lines[1]
    if first.mark == "、" or second.mark == "、":
        return []
    if not (3 <= len(first.text) <= 7 and 3 <= len(second.text) <= 7):
        return []
    if not (all_han(first.text) and all_han(second.text)):
        return []
    return [(first, second)]


def ci_pairs(poem):
    """Every two neighbouring lines of a ci that are both fit to ask, in order."""
    lines = poem.lines
    return [(lines[i], lines[i + 1]) for i in range(len(lines) - 1)
            if clean_ci_line(lines[i].text) and clean_ci_line(lines[i + 1].text)]


# ---------------------------------------------------------------------------------------------
# Inputs


def fetch_tarball(work):
    os.makedirs(work, exist_ok=True)
    path = os.path.join(work, TARBALL)
    if not os.path.exists(path) or sha1_of(path) != TARBALL_SHA1:
        subprocess.run(["npm", "pack", PACKAGE, "--silent"], cwd=work, check=True,
                       stdout=subprocess.DEVNULL)
    if sha1_of(path) != TARBALL_SHA1:
        sys.exit(f"{path}: unexpected SHA-1, not the published {PACKAGE}")
    return path


def sha1_of(path):
    digest = hashlib.sha1()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def read_tarball(path):
    """Reads the wanted members in one pass: anthologies, full corpora with their ranks,
    licence."""
    wanted = {}
    files = {}  # file stem (poet.tang.0) -> [(source, period, author, title, paragraphs)]
    ranks = {}  # file stem -> search hits of each poem, in the file's order
    with tarfile.open(path, "r|gz") as tar:
        for member in tar:
            name = member.name
            if name in (MEMBER_T300, MEMBER_QJS, MEMBER_SC300, "package/LICENSE"):
                wanted[name] = tar.extractfile(member).read().decode("utf-8")
            elif MEMBER_FULL_SHI.fullmatch(name) or MEMBER_FULL_CI.fullmatch(name):
                source = "ci" if "/songci/" in name else "shi"
                period = TANG if ".tang." in name else SONG
                files[os.path.basename(name)[:-len(".json")]] = [
                    (source, period, item.get("author", ""),
                     item.get("title", item.get("rhythmic", "")), item["paragraphs"])
                    for item in json.load(tar.extractfile(member))]
            elif name in MEMBER_EXTRA:
                collection, kind, period, author, title, text = MEMBER_EXTRA[name]
                files[collection] = [
                    (kind, period, author or item.get("author", ""), item.get(title, ""),
                     item[text]) for item in json.load(tar.extractfile(member))]
            elif match := MEMBER_RANK.fullmatch(name):
                ranks[match[1] + match[2]] = [
                    (item.get("author"), item.get("title", item.get("rhythmic")),
                     max(item.get("baidu", 0), item.get("so360", 0)))
                    for item in json.load(tar.extractfile(member))]
    missing = {MEMBER_T300, MEMBER_QJS, MEMBER_SC300, "package/LICENSE"} - wanted.keys()
    if missing:
        sys.exit(f"missing from the package: {sorted(missing)}")
    missing = {v[0] for v in MEMBER_EXTRA.values()} - files.keys()
    if missing:
        sys.exit(f"missing from the package: {sorted(missing)}")
    full = []  # (source, period, author, title, paragraphs, hits or None, collection)
    for stem, items in sorted(files.items()):
        # A rank file lists the poems of its corpus file in the same order; a poem's hits are
        # used where the rank names the same title.
        rank = ranks.get(stem, [])
        if len(rank) != len(items):
            rank = [(None, None, None)] * len(items)
        collection = stem.split(".")[1] if stem.startswith("poet.") else stem.split(".")[0]
        full += [item + (hits if title == item[3] else None, collection)
                 for item, (_, title, hits) in zip(items, rank)]
    return wanted, full


def clean_field(text):
    return BLANKS.sub(" ", text or "").replace("|", " ").strip()


def to_simplified(records):
    """Runs opencc t2s over lists of fields in one call, keeping the shape."""
    lines = ["|".join(clean_field(field) for field in record) for record in records]
    result = subprocess.run(["opencc", "-c", "t2s.json"], input="\n".join(lines) + "\n",
                            capture_output=True, text=True, check=True)
    out = result.stdout.split("\n")[:len(lines)]
    if len(out) != len(lines):
        sys.exit("opencc changed the number of lines")
    return [line.replace("・", "·").split("|") for line in out]


def anthology_poems(texts):
    """The three anthologies as Poems, in their own order, in Simplified script."""
    raw = []
    for section in json.loads(texts[MEMBER_T300])["content"]:
        for item in section["content"]:
            raw.append(("t300", item["author"], item["chapter"], item["paragraphs"]))
    for section in json.loads(texts[MEMBER_QJS])["content"]:
        for item in section["content"]:
            author = re.sub(r"^（.）", "", item["author"])
            # A set of poems under one title holds its poems as objects of their own.
            for part in item["paragraphs"]:
                if isinstance(part, dict):
                    title = f"{item['chapter']}·{part['subchapter']}"
                    raw.append(("qjs", author, title, part["paragraphs"]))
            if all(isinstance(part, str) for part in item["paragraphs"]):
                raw.append(("qjs", author, item["chapter"], item["paragraphs"]))
    for item in json.loads(texts[MEMBER_SC300]):
        raw.append(("sc300", item["author"], item["rhythmic"], item["paragraphs"]))
    converted = to_simplified([[author, title] + paras for _, author, title, paras in raw])
    return [Poem(source, fields[0], fields[1], fields[2:])
            for (source, _, _, _), fields in zip(raw, converted)]


def full_poems(full):
    """The full corpora as Poems: source shi, ci or qu; collection tang, song, ci (Song ci) or
    one of MEMBER_EXTRA's."""
    converted = to_simplified([[author, title] + paras
                               for _, _, author, title, paras, _, _ in full])
    for (source, period, _, _, _, hits, collection), fields in zip(full, converted):
        poem = Poem(source, fields[0], fields[1], fields[2:], period)
        poem.hits, poem.collection = hits, collection
        yield poem


def fortunes_pairs(path):
    """Every adjacent pair of lines in fortunes-zh's Tang 300, with the author and the base
    title it gives them."""
    pairs = collections.defaultdict(set)
    with open(path, encoding="utf-8") as f:
        entries = f.read().split("\n%\n")
    for entry in entries:
        entry = re.sub(r"\x1b\[[0-9;]*m", "", entry)
        author, title, body = "", "", []
        for row in entry.split("\n"):
            if row.startswith("作者："):
                author = row[len("作者："):].strip()
            elif row.startswith("《"):
                title = base_title(row.strip().strip("《》"))
            else:
                body.append(row)
        lines = split_lines("".join(body))
        for a, b in zip(lines, lines[1:]):
            pairs[(a.text, b.text)].add((author, title))
    return pairs


# ---------------------------------------------------------------------------------------------
# Corpus-wide facts


def base_title(title):
    title = re.split(r"[·・\s/／]", title.strip(), maxsplit=1)[0]
    title = re.sub(r"其[一二三四五六七八九十]+$", "", title)
    title = re.sub(r"[一二三四五六七八九十百\d]+首$", "", title)
    return title


class Who(collections.namedtuple("Who", "scope author unlikely extra poem")):
    """Where a line, couplet or title occurs: scope is BANK or AS_READ for an anthology poem,
    else the period of its file; unlikely marks a poem no learner means when asked for a line:
    one made of others' lines (集句, 偈), or one hardly anybody looks up (fewer than
    KNOWN_HITS search hits in the corpus's rank files); extra marks the smaller collections,
    which the 300 questions were not judged against; poem numbers the poem it was met in."""


BANK = -1  # the anthologies in their reviewed text, always among the poems a learner could mean
AS_READ = -2  # the anthologies as the corpus has them, which the 300 questions were chosen from


class CorpusFacts:
    """What the whole corpus says about the candidate lines, couplets and titles: every value
    met, with where it was met, so that a question can be judged against the whole corpus or
    against the poems a learner could mean."""

    def __init__(self, prompts_next, prompts_prev, couplets, titles, authors):
        self.followers = {text: set() for text in prompts_next}  # (next line, Who)
        self.preceders = {text: set() for text in prompts_prev}  # (line before, Who)
        self.couplet_authors = {pair: set() for pair in couplets}  # Who
        self.couplet_places = {pair: set() for pair in couplets}  # (corpus, author), full only
        self.title_authors = {title: set() for title in titles}  # Who
        self.titles_by_author = {author: set() for author in authors}  # full corpora only
        self.author_periods = {author: set() for author in authors}  # full corpora only
        self.pairs_of = collections.defaultdict(set)  # Who.poem -> candidate couplets it holds
        self.poems_added = 0

    def add(self, poem, scope=None):
        """Records a poem of the full corpus (its scope is its period) or of an anthology (scope
        BANK or AS_READ)."""
        corpus = "ci" if poem.source in ("ci", "sc300") else "shi"
        full = poem.source in ("shi", "ci", "qu")
        little_read = full and poem.hits is not None and poem.hits < KNOWN_HITS
        self.poems_added += 1
        who = Who(poem.period if full else scope, poem.author,
                  full and (little_read or bool(QUOTING_TITLE.search(poem.title))),
                  poem.collection in EXTRA_COLLECTIONS, self.poems_added)
        texts = [line.text for line in poem.lines]
        for i, text in enumerate(texts):
            if text in self.followers:
                self.followers[text].add((texts[i + 1] if i + 1 < len(texts) else None, who))
            if text in self.preceders:
                self.preceders[text].add((texts[i - 1] if i > 0 else None, who))
            if i + 1 < len(texts):
                pair = (text, texts[i + 1])
                if pair in self.couplet_authors:
                    self.couplet_authors[pair].add(who)
                    self.pairs_of[who.poem].add(pair)
                    if full:
                        self.couplet_places[pair].add((corpus, poem.author))
        title = base_title(poem.title)
        if title in self.title_authors:
            self.title_authors[title].add(who)
        if full and poem.author in self.titles_by_author:
            self.titles_by_author[poem.author].add(poem.title)
            self.author_periods[poem.author].add(poem.period)


class Judge:
    """Decides whether a prompt, couplet or title points to one poem. The shipped 300 questions
    keep the first rule, the anthology banks follow the second:
      whole corpus  every poem of every file counts against a prompt;
      could mean    only the poems a learner could mean: the anthologies, and poems of the same
                    or an earlier period that learners may know (KNOWN_HITS). A later poem
                    quoting a line does not make the line ambiguous, nor does a poem made of
                    others' lines (集句, 偈), nor the poem's own author (a variant copy of the
                    poem in another file, or a line the poet used twice), nor the poem itself
                    under another name (a poem holding two of its couplets: 全唐诗 gives
                    王之涣's 登鹳雀楼 to 朱斌 too; the anthology's attribution stands)."""

    def __init__(self, poem, whole_corpus, facts):
        self.names = {poem.author, poem.corpus_author}
        self.period = poem.period
        self.whole_corpus = whole_corpus
        self.couplets = {(first.text, second.text) for first, second in poem.couplets}
        self.facts = facts

    def counts(self, who):
        if self.whole_corpus:
            return who.scope != BANK and not who.extra
        return (who.scope != AS_READ and not who.unlikely and who.author not in self.names and
                (who.scope == BANK or who.scope <= self.period) and
                len(self.facts.pairs_of[who.poem] & self.couplets) < 2)

    def one_value(self, occurrences, value):
        """The value is the only one met where it counts (the whole corpus: and it is met)."""
        values = {v for v, who in occurrences if self.counts(who)}
        return values == {value} if self.whole_corpus else values <= {value}

    def one_author(self, whos):
        """No other author has it where it counts."""
        return {who.author for who in whos if self.counts(who)} <= self.names


# ---------------------------------------------------------------------------------------------
# Questions


def ends_sentence(line):
    return line.mark in ("。", "？", "！")


def show_mark(line):
    """The mark that follows a line inside a quotation."""
    return line.mark if line.mark in ("，", "；", "。", "？", "！") else "，"


def show_couplet(first, second, is_ci):
    """The couplet as quoted in a question. A shi couplet always closes a sentence; a ci's
    opening may not, and then the quotation ends without a mark."""
    mid = show_mark(first)
    if ends_sentence(second):
        end = second.mark
    else:
        end = "" if is_ci else "。"
    return f"「{first.text}{mid}{second.text}{end}」"


def candidate_questions(poem, facts, counts, whole_corpus):
    """Every question the checks allow for one poem, as (kind, couplet index, question, answer)."""
    found = []
    by_line = poem.by_line
    judge = Judge(poem, whole_corpus, facts)
    for index, (first, second) in enumerate(poem.couplets):
        pair = (first.text, second.text)
        if not judge.one_value(facts.followers[first.text], second.text):
            counts["next: prompt followed elsewhere by another line"] += 1
        elif (prompt := ci_prompt(poem, first, -1, whole_corpus)) is None:
            counts["next: short prompt without a line before it"] += 1
        else:
            found.append(("next", index, f"「{prompt}」的下一句是？", second.text))
        if not judge.one_value(facts.preceders[second.text], first.text):
            counts["prev: prompt preceded elsewhere by another line"] += 1
        elif (prompt := ci_prompt(poem, second, +1, whole_corpus)) is None:
            counts["prev: short prompt without a line after it"] += 1
        else:
            found.append(("prev", index, f"「{prompt}」的上一句是？", first.text))
        if not poem.attributed:
            counts["source: author not confirmed by a second file"] += 1
        elif not poem.title_confirmed:
            counts["source: title not confirmed by a second file"] += 1
        elif not judge.one_author(facts.couplet_authors[pair]):
            counts["source: couplet under more than one author"] += 1
        elif by_line and not whole_sentence(poem, first, second):
            # "断烟离绪。关心事" would quote a sentence and a scrap of the next one.
            counts["source: ci lines not a whole sentence"] += 1
        else:
            found.append(("source", index,
                          f"{show_couplet(first, second, poem.noun != '诗')}出自哪首{poem.noun}？",
                          named(poem)))
    if poem.couplets and poem.noun == "诗" and poem.attributed and not in_book(poem):
        if not poem.title_confirmed:
            counts["author: title not confirmed by a second file"] += 1
        elif not judge.one_author(facts.title_authors[base_title(poem.title)]):
            counts["author: title under more than one author"] += 1
        else:
            found.append(("author", None, f"《{poem.title}》的作者是谁？", poem.author))
    return [q for q in found if fits(q, counts)]


def in_book(poem):
    """A poem known by its book, not its poet (《诗经》)."""
    return poem.author.startswith("《")


def named(poem):
    """A poem as an answer names it: 李白《静夜思》, 《诗经·关雎》."""
    if in_book(poem):
        return f"{poem.author[:-1]}·{poem.title}》"
    return f"{poem.author}《{poem.title}》"


def ci_prompt(poem, line, step, whole_corpus):
    """A line as a prompt. A three-character ci line is no phrase to recall on its own, so in
    the anthology banks it comes with its neighbour (the line before it when the next line is
    asked, the one after it when the line before is asked); None when that neighbour is missing,
    unfit or in another sentence."""
    if whole_corpus or not poem.by_line or han_count(line.text) > SHORT_LINE:
        return line.text
    i = poem.lines.index(line) + step
    if not 0 <= i < len(poem.lines) or not clean_ci_line(poem.lines[i].text):
        return None
    first, second = (poem.lines[i], line) if step < 0 else (line, poem.lines[i])
    if ends_sentence(first):
        return None  # the neighbour belongs to another sentence
    return f"{first.text}{show_mark(first)}{second.text}"


def whole_sentence(poem, first, second):
    """The two lines asked line by line are one or two whole sentences, or the opening up to a
    comma; in a shi, a couplet of its regular lines is one too."""
    if poem.noun == "诗" and any(first is a and second is b for a, b in shi_couplets(poem)):
        return True
    i = poem.lines.index(first)
    if i > 0 and not ends_sentence(poem.lines[i - 1]):
        return False
    if ends_sentence(second) or second is poem.lines[-1]:
        return True
    return i == 0 and not ends_sentence(first)


def fits(question, counts):
    _, _, text, answer = question
    try:
        (text + answer).encode("gbk")
    except UnicodeEncodeError:
        counts["any: character outside GBK"] += 1
        return False
    if "&" in text + answer or len(text) > MAX_QUESTION or len(answer) > MAX_ANSWER:
        counts["any: too long or holds &"] += 1
        return False
    return True


def famous_first(poems):
    """FAMOUS in its order, then the anthologies in turn, each in its own order; and how many
    of them come from FAMOUS."""
    by_key = {}
    for poem in poems:
        by_key.setdefault((poem.author, poem.first_line()), poem)
    ordered, seen = [], set()
    for key in FAMOUS:
        poem = by_key.get(key)
        if poem is None:
            sys.exit(f"famous poem not in the anthologies: {key}")
        if id(poem) not in seen:
            ordered.append(poem)
            seen.add(id(poem))
    queues = {source: collections.deque(p for p in poems if p.source == source and
                                        id(p) not in seen) for source in ROUND_ROBIN}
    while any(queues.values()):
        for source in ROUND_ROBIN:
            if queues[source]:
                ordered.append(queues[source].popleft())
    return ordered, len(seen)


def select(poems, facts, counts, total):
    """The first `total` questions in selection order, each as (question, answer, poem)."""
    rng = random.Random(SEED)
    chosen = collections.Counter()
    rows, seen_questions = [], set()
    allowed = {id(poem): candidate_questions(poem, facts, counts, True) for poem in poems}
    ordered, famous_count = famous_first(poems)
    unused = [f"{p.author}《{p.title}》" for p in ordered[:famous_count] if not allowed[id(p)]]
    for poem in ordered:
        candidates = [q for q in allowed[id(poem)] if q[2] not in seen_questions]
        taken = 0
        while candidates and taken < 2 and len(rows) < total:
            kinds = {q[0] for q in candidates}
            kind = min(kinds, key=lambda k: (chosen[k] / KIND_SHARE[k], KIND_ORDER.index(k)))
            of_kind = [q for q in candidates if q[0] == kind]
            # A poem's first question asks about its opening where it can: the line most
            # people know.
            question = of_kind[0] if taken == 0 else rng.choice(of_kind)
            rows.append((question[2], question[3], poem))
            seen_questions.add(question[2])
            chosen[kind] += 1
            taken += 1
            candidates = [q for q in candidates if q[0] != kind and
                          (q[1] is None or q[1] != question[1])]
        if len(rows) >= total:
            break
    return rows, chosen, unused


QUOTED_LINE = re.compile(r"^「([^」]*)」的(下一句|上一句)是？$")
QUOTED_COUPLET = re.compile(r"^「([^」]*)」出自哪首(诗|词)？$")
TITLE_PROMPT = re.compile(r"^《(.*)》的作者是谁？$")


def line_map(before, after):
    """Each line text of `before` that `after` keeps or corrects one for one, mapped to its
    reading in `after`; lines a correction merged, split or removed are absent."""
    old = [line.text for line in before.lines]
    new = [line.text for line in after.lines]
    mapped = {}
    for tag, i1, i2, j1, j2 in difflib.SequenceMatcher(a=old, b=new, autojunk=False).get_opcodes():
        if tag == "equal" or (tag == "replace" and i2 - i1 == j2 - j1):
            mapped.update(zip(old[i1:i2], new[j1:j2]))
    return mapped


def corrected_question(question, answer, before, after, other_versions):
    """A question chosen from the corpus as read, in the reviewed text of its poem (`after`;
    for a poem that is another's copy, under the author the errata table keeps); None when a
    correction leaves it nothing to ask."""
    if id(after) in other_versions:
        return None
    lines = line_map(before, after)
    line_marks = [(line.text, line.mark) for line in after.lines]

    def fix(text):
        parts = re.split(r"([，；。？！])", text)
        fixed = [lines.get(part) if i % 2 == 0 and part else part for i, part in enumerate(parts)]
        return None if None in fixed else "".join(fixed)

    if match := QUOTED_LINE.match(question):
        prompt, fixed_answer = fix(match[1]), fix(answer)
        if prompt is None or fixed_answer is None:
            return None
        return f"「{prompt}」的{match[2]}是？", fixed_answer
    if match := QUOTED_COUPLET.match(question):
        quoted = fix(match[1])
        if quoted is None or not any(quoted.startswith(text + mark) for text, mark in line_marks):
            return None
        return f"「{quoted}」出自哪首{match[2]}？", f"{after.author}《{after.title}》"
    if TITLE_PROMPT.match(question):
        return f"《{after.title}》的作者是谁？", after.author
    sys.exit(f"a question of unknown shape: {question}")


def shipped_questions(poems, facts, counts, reviewed, other_versions):
    """The 300 questions of the shipped bank. They are chosen from the corpus as read, by the
    rules they were first chosen by, so that nothing changes in them but what the errata table
    corrects: each chosen question is read again in the reviewed text of its poem (`reviewed`
    maps a poem to its reviewed twin), and one the table leaves nothing to ask is replaced, in
    its place, by the next question the selection would have taken."""
    rows, chosen, unused = select(poems, facts, counts, 2 * TOTAL)
    fixed = [corrected_question(q, a, poem, reviewed[id(poem)], other_versions)
             for q, a, poem in rows]
    spares = iter(row for row in fixed[TOTAL:] if row is not None)
    result, replaced = [], 0
    for row in fixed[:TOTAL]:
        if row is None:
            row, replaced = next(spares, None), replaced + 1
            if row is None:
                sys.exit(f"only {len(result)} questions; {TOTAL} wanted")
        result.append(row)
    counts["shipped: replaced, as the errata table left them nothing to ask"] = replaced
    return result, chosen, unused


# ---------------------------------------------------------------------------------------------


def check_couplets(poems, fortunes, facts, counts, whole_corpus):
    """Keeps the couplets a second source confirms, and settles each poem's author and title.
    In the anthology banks every poem has been read against the received text by hand (its
    faults are in the errata table), so the reading stands beside fortunes-zh and the full
    corpus as a source: a couplet neither of those has is kept, and counted."""
    for poem in poems:
        if poem.source == "school":
            # Read against the school texts by hand, under the list's own names.
            poem.attributed = poem.title_confirmed = True
            continue
        pairs = [(c[0].text, c[1].text) for c in poem.couplets]
        reviewed = [any(line.text in poem.reviewed_lines for line in c) for c in poem.couplets]
        by_author = {("shi", name) for name in (poem.author, poem.corpus_author)}
        if poem.source == "t300":
            if not whole_corpus:
                counts["t300: in neither fortunes-zh nor full Tang under the same author "
                       "(kept: read by hand)"] += sum(
                    1 for pair, fixed in zip(pairs, reviewed)
                    if not (fixed or pair in fortunes or by_author & facts.couplet_places[pair]))
            # The fortunes-zh check on the 300 ran before the corpus scan.
            poem.attributed = any(
                poem.author in {author for author, _ in fortunes[pair]} or
                ("shi", poem.author) in facts.couplet_places[pair] for pair in pairs)
            fortunes_titles = {title for pair in pairs for _, title in fortunes[pair]}
        else:
            corpus, label = (("shi", "qjs: not in full Tang/Song under the same author")
                             if poem.source == "qjs" else
                             ("ci", "sc300: not in full ci under the same author"))
            names = {(corpus, name) for name in (poem.author, poem.corpus_author)}
            confirmed = [bool(names & facts.couplet_places[pair]) or fixed
                         for pair, fixed in zip(pairs, reviewed)]
            if whole_corpus:
                poem.couplets = [c for c, ok in zip(poem.couplets, confirmed) if ok]
                counts[label] += len(confirmed) - len(poem.couplets)
                poem.attributed = bool(poem.couplets)
            else:
                counts[label + " (kept: read by hand)"] += confirmed.count(False)
                poem.attributed = True
            fortunes_titles = set()
        base = base_title(poem.title)
        poem.title_confirmed = not whole_corpus or (
            base in fortunes_titles or
            any(base in title for title in facts.titles_by_author[poem.author]))


def corpus_facts(as_read, reviewed, candidates, full):
    """One pass over the whole corpus (the anthology poems as read and reviewed, and the full
    corpora), recording only what the candidate poems need. What it records of a line, couplet,
    title or author does not depend on which other candidates there are."""
    facts = CorpusFacts({c[0].text for p in candidates for c in p.couplets},
                        {c[1].text for p in candidates for c in p.couplets},
                        {(c[0].text, c[1].text) for p in candidates for c in p.couplets},
                        {base_title(p.title) for p in candidates},
                        {name for p in candidates for name in (p.author, p.corpus_author)})
    for poem in as_read:
        facts.add(poem, AS_READ)
    for poem in reviewed:
        facts.add(poem, BANK)
    for poem in full:
        facts.add(poem)
    return facts


def drop_repeated_poems(poems, counts):
    """A 千家诗 poem sharing a line with a 唐诗三百首 poem of the same author is that poem."""
    t300_lines = {(p.author, line.text) for p in poems if p.source == "t300" for line in p.lines
                  if len(line.text) >= 5}
    kept = [p for p in poems if p.source != "qjs" or
            not any((p.author, line.text) in t300_lines for line in p.lines)]
    counts["qjs: poems already in t300 (left out)"] = len(poems) - len(kept)
    return kept


def drop_misread_poems(poems, counts):
    """Leaves out the poems of MISREADINGS; each entry must match at least one poem."""
    kept = []
    matched = set()
    for poem in poems:
        texts = {line.text for line in poem.lines}
        hits = [entry for entry in MISREADINGS
                if entry[0] == poem.author and entry[1] == poem.title and entry[2] in texts]
        matched.update(entry[:3] for entry in hits)
        if not hits:
            kept.append(poem)
    stale = [entry[:3] for entry in MISREADINGS if entry[:3] not in matched]
    if stale:
        sys.exit(f"misreading not in the anthologies: {stale}")
    counts["left out: known misreading in the corpus"] = len(poems) - len(kept)
    return kept


def keep_fortunes_couplets(poems, fortunes, counts):
    """唐诗三百首 against fortunes-zh, before the corpus scan, so that it looks for fewer lines."""
    for poem in poems:
        if poem.source == "t300":
            kept = [c for c in poem.couplets if (c[0].text, c[1].text) in fortunes]
            counts["t300: not identical in fortunes-zh"] += len(poem.couplets) - len(kept)
            poem.couplets = kept


class AnthologyBank:
    """One anthology as a bank: every poem in the anthology's order, with the Poem the checks
    work on (None when the poem is left out before any check) and the questions it keeps."""

    def __init__(self, source, name, label, noun, reviewed, left_out):
        self.source, self.name, self.label, self.noun = source, name, label, noun
        self.counts = collections.Counter()
        self.entries = []  # [number, Poem as read, Poem checked or None, rows]
        for poem in (p for p in reviewed if p.source == source):
            checked = None
            if poem.author in UNKNOWN_AUTHORS:
                self.counts["left out: unknown author"] += 1
            elif id(poem) in left_out:
                self.counts["left out: the errata table (another author's copy, another "
                            "version)"] += 1
            else:
                checked = copy.copy(poem)
                checked.couplets = ci_pairs(checked) if checked.by_line else shi_couplets(checked)
                self.counts[f"{source}: couplets found"] += len(checked.couplets)
            self.entries.append([len(self.entries) + 1, poem, checked, []])

    def checked_poems(self):
        return [entry[2] for entry in self.entries if entry[2] is not None]

    def make_questions(self, facts):
        """Each poem's questions in its own order: the author, then couplet by couplet."""
        seen = set()
        for entry in self.entries:
            number, _, poem, rows = entry
            if poem is None:
                continue
            found = candidate_questions(poem, facts, self.counts, False)
            found.sort(key=lambda q: (q[1] is not None, q[1] or 0, KIND_ORDER.index(q[0])))
            for kind, _, question, answer in found:
                if question in seen:
                    self.counts["any: asked by an earlier poem"] += 1
                    continue
                seen.add(question)
                rows.append((number * IDS_PER_POEM + len(rows) + 1, kind, question, answer))
            if len(rows) >= IDS_PER_POEM:
                sys.exit(f"{self.label} poem {number}: {len(rows)} questions, too many for its IDs")

    def rows(self):
        return [row for entry in self.entries for row in entry[3]]

    def write(self, folder):
        write_numbered_csv(os.path.join(folder, f"{self.name}.csv"),
                           [(row[0], row[2], row[3]) for row in self.rows()])
        with open(os.path.join(folder, f"{self.name}.txt"), "w", encoding="utf-8",
                  newline="\n") as f:
            f.write(f"{self.label}（{self.name}.mdb）目录：第几首、第一道题的编号、作者《题目》。\n")
            f.write(f"第 n 首{self.noun}的题目编号是 n×{IDS_PER_POEM}+1、n×{IDS_PER_POEM}+2……"
                    f"选“从某编号开始顺序答题”，输入 n×{IDS_PER_POEM}（如第 57 首输入 57000），"
                    f"即从第 n 首开始。\n")
            f.write(f"编号为“—”的{self.noun}没有通过核对的题目，从它开始即从下一首开始。\n")
            self.write_entries(f)

    def write_entries(self, f):
        f.write("\n")
        for entry in self.entries:
            f.write(self.contents_line(entry) + "\n")

    @staticmethod
    def contents_line(entry):
        number, poem, _, rows = entry
        first = str(rows[0][0]) if rows else "—"
        return f"{number:>3}  {first:>6}  {poem.author}《{poem.title}》"

    def report(self):
        rows = self.rows()
        kinds = collections.Counter(row[1] for row in rows)
        print(f"{self.label} ({self.name}.csv): {len(self.entries)} poems, "
              f"{sum(1 for entry in self.entries if entry[3])} with at least one question, "
              f"{len(rows)} questions")
        for kind in KIND_ORDER:
            print(f"  {kind:7} {kinds[kind]}")
        print("  dropped:")
        for key, value in self.counts.items():
            print(f"    {key}: {value}")


class SchoolBank(AnthologyBank):
    """The school list as a bank: every listed poem in the list's order, numbered as the list
    numbers it; a poem the corpus does not hold is listed without questions."""

    def __init__(self, listed, found, left_out):
        self.source, self.name, self.label, self.noun = SCHOOL
        self.counts = collections.Counter()
        self.listed = listed
        self.entries = []
        for row in listed:
            poem = found[row.number - 1]
            checked = None
            if row.collection == school_list.MISSING:
                self.counts["left out: not in the corpus"] += 1
            elif id(poem) in left_out:
                self.counts["left out: the errata table"] += 1
            else:
                checked = poem
                checked.couplets = ci_pairs(checked)
                self.counts["school: couplets found"] += len(checked.couplets)
            self.entries.append([row.number, poem, checked, []])

    def write_entries(self, f):
        for band, heading in (("1-6", "1～6年级"), ("7-9", "7～9年级")):
            numbers = [row.number for row in self.listed if row.band == band]
            f.write(f"\n{heading}（第 {numbers[0]}～{numbers[-1]} 首，共 {len(numbers)} 首）\n")
            for entry in self.entries:
                if entry[0] in numbers:
                    line = self.contents_line(entry)
                    if self.listed[entry[0] - 1].collection == school_list.MISSING:
                        line += "（语料中没有）"
                    f.write(line + "\n")


def school_poems(listed, reviewed, left_out, full_list, where):
    """The listed poems' texts, found in the anthologies' reviewed text or in the full corpus,
    as Poems under the list's names; a stand-in without text for a poem the corpus lacks."""
    anthologies = {source: [p for p in reviewed if p.source == source and id(p) not in left_out]
                   for source, *_ in ANTHOLOGIES}
    full = collections.defaultdict(list)
    for poem in full_list:
        full[poem.collection].append(poem)
    found = []
    for row in listed:
        title = school_list.shown_title(row, listed)
        if row.collection == school_list.MISSING:
            found.append(Poem("school", row.author, title, []))
            found[-1].title = title
            continue
        origin, start, end = school_list.find_text(row, anthologies, full,
                                                   f"{where}:{row.line}")
        poem = Poem("school", row.author, title,
                    school_list.stretch_paragraphs(origin, start, end), origin.period)
        poem.title = title  # as the list prints it, its first line in brackets kept
        poem.corpus_author = origin.corpus_author
        poem.origin = origin.source
        poem.reviewed_lines = set(origin.reviewed_lines)
        poem.by_line, poem.noun = True, row.kind
        found.append(poem)
    return found


def write_csv(path, rows):
    write_numbered_csv(path, [(number, question, answer)
                              for number, (question, answer) in enumerate(rows, start=1)])


def write_numbered_csv(path, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(["ID", "QUESTION", "ANSWER"])
        for row in rows:
            writer.writerow(row)


def period_of(poem, facts):
    """The period a poem belongs to: 唐诗三百首 Tang, 宋词三百首 Song, a 千家诗 poem Tang when its
    author is found in the full Tang poetry only; a poem of the school list that of the poem its
    text was found as."""
    source = poem.origin if poem.source == "school" else poem.source
    if source == "qjs":
        return TANG if facts.author_periods.get(poem.corpus_author) == {TANG} else SONG
    if source in ("t300", "sc300"):
        return TANG if source == "t300" else SONG
    return poem.period  # the full corpus's, for a school poem found there


def check_one_author_per_poem(banks):
    """Two poems of one anthology sharing two lines are one poem twice; the errata table must
    say whose it is."""
    for bank in banks:
        seen = {}
        for number, _, poem, _ in bank.entries:
            if poem is None:
                continue
            for line in {line.text for line in poem.lines if han_count(line.text) >= 5}:
                seen.setdefault(line, []).append(number)
        pairs = collections.Counter(
            (a, b) for numbers in seen.values() for a in numbers for b in numbers if a < b)
        twice = sorted(pair for pair, shared in pairs.items() if shared >= 2)
        if twice:
            sys.exit(f"{bank.label}: poems holding the same lines, not settled by the errata "
                     f"table: {twice}")


def check_one_answer(named_rows):
    """No prompt has two answers in a bank. Across banks the same prompt has the same answer,
    but for the title in 出自哪首 questions: each anthology names a poem as it prints it
    (《渭城曲》 in 唐诗三百首, 《送元二使安西》 on the school list), so there only the author must
    agree."""
    answers = collections.defaultdict(set)
    for name, rows in named_rows:
        for question, answer in rows:
            answers[question].add((answer, name))
    clashes = {}
    for question, found in answers.items():
        by_bank = collections.defaultdict(set)
        for answer, name in found:
            by_bank[name].add(answer)
        across = {answer.split("《")[0] if "出自哪首" in question else answer
                  for answer, _ in found}
        if any(len(a) > 1 for a in by_bank.values()) or len(across) > 1:
            clashes[question] = sorted(found)
    if clashes:
        for question, found in sorted(clashes.items()):
            print(f"two answers: {question} → {found}", file=sys.stderr)
        sys.exit(f"{len(clashes)} prompts have two answers")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--work", default="/tmp/varnelo-poetry",
                        help="scratch folder for the npm tarball (outside the repository)")
    parser.add_argument("--output", default=os.path.join(here, "..", "data", "questions.csv"))
    parser.add_argument("--anthologies", default=here,
                        help="folder for the anthology banks' sources and contents files")
    parser.add_argument("--errata", default=os.path.join(here, "errata.tsv"))
    parser.add_argument("--school-list", default=os.path.join(here, "school_list.tsv"))
    args = parser.parse_args()

    texts, full = read_tarball(fetch_tarball(args.work))
    everything = anthology_poems(texts)
    full_list = list(full_poems(full))
    del full
    # The reviewed text: the anthologies with the errata table applied, before any check; then
    # the school list's poems, found in that text or in the full corpus, with the table's
    # corrections for them.
    reviewed = copy.deepcopy(everything)
    errata = bank_errata.read_errata(args.errata)
    applied = bank_errata.apply_errata(
        [row for row in errata if row.bank != SCHOOL[1]],
        {source: [p for p in reviewed if p.source == source] for source, *_ in ANTHOLOGIES},
        os.path.relpath(args.errata))
    twin = {id(before): after for before, after in zip(everything, reviewed)}
    listed = school_list.read_school_list(args.school_list)
    school = school_poems(listed, reviewed, applied.left_out, full_list,
                          os.path.relpath(args.school_list))
    applied.add(bank_errata.apply_errata([row for row in errata if row.bank == SCHOOL[1]],
                                         {SCHOOL[0]: school}, os.path.relpath(args.errata)))

    poems = [p for p in everything if p.author not in UNKNOWN_AUTHORS]
    counts = collections.Counter()
    poems = drop_misread_poems(poems, counts)
    banks = [AnthologyBank(source, name, label, noun, reviewed, applied.left_out)
             for source, name, label, noun in ANTHOLOGIES]
    banks.append(SchoolBank(listed, school, applied.left_out))
    check_one_author_per_poem(banks)
    poems = drop_repeated_poems(poems, counts)
    for poem in poems:
        poem.couplets = ci_opening(poem) if poem.source == "sc300" else shi_couplets(poem)
        counts[f"{poem.source}: couplets found"] += len(poem.couplets)

    fortunes = fortunes_pairs(FORTUNES_TANG300)
    keep_fortunes_couplets(poems, fortunes, counts)

    # One pass over the corpus serves the 300 questions and the banks.
    bank_poems = [p for bank in banks for p in bank.checked_poems()]
    facts = corpus_facts(poems, bank_poems, poems + bank_poems, full_list)
    check_couplets(poems, fortunes, facts, counts, True)
    for poem in bank_poems:
        poem.period = period_of(poem, facts)
    for bank in banks:
        check_couplets(bank.checked_poems(), fortunes, facts, bank.counts, False)
        bank.make_questions(facts)

    rows, chosen, unused = shipped_questions(poems, facts, counts, twin,
                                               applied.other_versions)
    check_one_answer([("questions", rows)] +
                     [(bank.name, [(r[2], r[3]) for r in bank.rows()]) for bank in banks])
    write_csv(args.output, rows)
    for bank in banks:
        bank.write(args.anthologies)

    print(f"wrote {len(rows)} questions to {os.path.normpath(args.output)}")
    for kind in KIND_ORDER:
        print(f"  {kind:7} {chosen[kind]}")
    print("couplets found and dropped (questions: candidates over all poems):")
    for key, value in counts.items():
        print(f"  {key}: {value}")
    if unused:
        print("famous poems without a question: " + "、".join(unused))
    print("errata rows applied: " + ", ".join(f"{k} {v}" for k, v in applied.kinds.items()))
    for bank in banks:
        bank.report()


if __name__ == "__main__":
    main()
