// Writes enhanced metafiles of one drawing record each with libuemf, a writer independent of the
// program: a 100 x 100 picture (bounds 0..100, frame 0..2540 hundredths of a millimetre on a
// 1000-pixel, 254-mm reference device, so one logical unit is one pixel) with a red brush and a
// blue pen one unit wide selected, then the record the file is named after.
//
// Built and run by make-uemf.sh, which also draws each file with emf2svg and rsvg-convert.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <uemf.h>

typedef void (*Body)(EMFTRACK* et, EMFHANDLES* eht);

// Serves both as the header's bounds and as the bounding rectangle of every poly record, since
// each shape here lies inside 0..100.
static U_RECTL Bounds(void) { return rectl_set(pointl_set(0, 0), pointl_set(100, 100)); }

// Each setter returns a freshly built record or NULL; U_REC_FREE lets emf_append free it once
// appended, and any failure ends the program with status 1 so nothing is written after a broken
// record.
static void Add(EMFTRACK* et, char* rec) {
    if (rec == NULL || emf_append((U_ENHMETARECORD*)rec, et, U_REC_FREE) != 0) {
        fprintf(stderr, "make-uemf: a record could not be written\n");
        exit(1);
    }
}

// xy holds n flattened x,y pairs and out needs room for n points; for example kTriangle with n = 3
// gives (20,20), (80,20), (20,80), all of which fit the int16_t cast.
static void Points16(const int* xy, int n, U_POINT16* out) {
    for (int i = 0; i < n; ++i) out[i] = point16_set((int16_t)xy[2 * i], (int16_t)xy[2 * i + 1]);
}

static const int kTriangle[] = {20, 20, 80, 20, 20, 80};
// Three corners of a bent line: across the top from (15,15) to (85,15), then down to (85,85).
static const int kEll[] = {15, 15, 85, 15, 85, 85};
// One cubic Bézier from (15,85) to (85,85) with control points (15,15) and (85,15).
static const int kCurve[] = {15, 85, 15, 15, 85, 15, 85, 85};

static void Rectangle(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    Add(et, U_EMRRECTANGLE_set(rectl_set(pointl_set(20, 20), pointl_set(80, 70))));
}
static void Ellipse(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    Add(et, U_EMRELLIPSE_set(rectl_set(pointl_set(10, 20), pointl_set(90, 80))));
}
static void Polygon(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    U_POINTL p[3];
    // The same triangle as Polygon16, but with 32-bit points, so the two files differ only in
    // point width.
    for (int i = 0; i < 3; ++i) p[i] = pointl_set(kTriangle[2 * i], kTriangle[2 * i + 1]);
    Add(et, U_EMRPOLYGON_set(Bounds(), 3, p));
}
static void Polygon16(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    U_POINT16 p[3];
    Points16(kTriangle, 3, p);
    Add(et, U_EMRPOLYGON16_set(Bounds(), 3, p));
}
static void Polyline16(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    U_POINT16 p[3];
    Points16(kEll, 3, p);
    Add(et, U_EMRPOLYLINE16_set(Bounds(), 3, p));
}
static void PolylineTo16(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    U_POINT16 p[2];
    // kEll + 2 skips the first pair, leaving (85,15) and (85,85); the move to (15,15) supplies the
    // skipped start, so the drawn shape matches polyline16.
    Points16(kEll + 2, 2, p);
    Add(et, U_EMRMOVETOEX_set(pointl_set(15, 15)));
    Add(et, U_EMRPOLYLINETO16_set(Bounds(), 2, p));
}
static void PolyBezier16(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    U_POINT16 p[4];
    Points16(kCurve, 4, p);
    Add(et, U_EMRPOLYBEZIER16_set(Bounds(), 4, p));
}
static void PolyBezierTo16(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    U_POINT16 p[3];
    // kCurve + 2 leaves the two control points and the end point; the move to (15,85) gives the
    // start, so the curve matches polybezier16.
    Points16(kCurve + 2, 3, p);
    Add(et, U_EMRMOVETOEX_set(pointl_set(15, 85)));
    Add(et, U_EMRPOLYBEZIERTO16_set(Bounds(), 3, p));
}
static void PolyPolyline16(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    static const int xy[] = {15, 20, 85, 20, 15, 80, 85, 80};
    U_POINT16 p[4];
    // Two separate lines of two points each, (15,20)-(85,20) and (15,80)-(85,80); the counts sum
    // to the 4 points passed.
    const uint32_t counts[] = {2, 2};
    Points16(xy, 4, p);
    Add(et, U_EMRPOLYPOLYLINE16_set(Bounds(), 2, counts, 4, p));
}
static void PolyPolygon16(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    static const int xy[] = {10, 10, 45, 10, 45, 45, 10, 45, 55, 55, 90, 55, 90, 90, 55, 90};
    U_POINT16 p[8];
    // Two squares of side 35, from 10 to 45 and from 55 to 90, each four points.
    const uint32_t counts[] = {4, 4};
    Points16(xy, 8, p);
    Add(et, U_EMRPOLYPOLYGON16_set(Bounds(), 2, counts, 8, p));
}
// Builds a closed right triangle as a path; the caller's fill or stroke record that follows
// consumes the path.
static void TrianglePath(EMFTRACK* et) {
    Add(et, U_EMRBEGINPATH_set());
    Add(et, U_EMRMOVETOEX_set(pointl_set(15, 15)));
    Add(et, U_EMRLINETO_set(pointl_set(85, 15)));
    Add(et, U_EMRLINETO_set(pointl_set(85, 85)));
    Add(et, U_EMRCLOSEFIGURE_set());
    Add(et, U_EMRENDPATH_set());
}
static void PathFill(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    TrianglePath(et);
    Add(et, U_EMRFILLPATH_set(Bounds()));
}
static void PathStroke(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    TrianglePath(et);
    Add(et, U_EMRSTROKEPATH_set(Bounds()));
}
static void PathStrokeAndFill(EMFTRACK* et, EMFHANDLES* eht) {
    (void)eht;
    TrianglePath(et);
    Add(et, U_EMRSTROKEANDFILLPATH_set(Bounds()));
}

// The order is fixed: header first, then brush and pen created and selected, then the body, then
// EOF, and only then emf_finish writes the file; a path longer than the buffer is cut short by
// snprintf.
static void Write(const char* folder, const char* name, Body body) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%s.emf", folder, name);
    EMFTRACK* et = NULL;
    EMFHANDLES* eht = NULL;
    if (emf_start(path, 4096, 1024, &et) != 0 || emf_htable_create(32, 32, &eht) != 0) {
        fprintf(stderr, "make-uemf: cannot start %s\n", path);
        exit(1);
    }
    uint16_t* description = U_Utf8ToUtf16le("uemf", 0, NULL);
    Add(et, U_EMRHEADER_set(Bounds(), rectl_set(pointl_set(0, 0), pointl_set(2540, 2540)), NULL, 0,
                            description, sizel_set(1000, 1000), sizel_set(254, 254), 0));
    free(description);
    // createbrushindirect_set and createpen_set store the handle-table index they take here, and
    // selectobject_set needs that index.
    uint32_t brush = 0, pen = 0;
    Add(et, createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, colorref_set(255, 0, 0), 0)));
    Add(et, selectobject_set(brush, eht));
    Add(et, createpen_set(&pen, eht, logpen_set(U_PS_SOLID, point_set(1, 1), colorref_set(0, 0, 255))));
    Add(et, selectobject_set(pen, eht));
    body(et, eht);
    // EOF carries no palette entries.
    Add(et, U_EMREOF_set(0, NULL, et));
    if (emf_finish(et, eht) != 0) {
        fprintf(stderr, "make-uemf: cannot finish %s\n", path);
        exit(1);
    }
    emf_free(&et);
    emf_htable_free(&eht);
}

int main(int argc, char** argv) {
    // Without an argument the files go to the current directory, one name.emf per Write.
    const char* folder = argc > 1 ? argv[1] : ".";
    Write(folder, "rectangle", Rectangle);
    Write(folder, "ellipse", Ellipse);
    Write(folder, "polygon", Polygon);
    Write(folder, "polygon16", Polygon16);
    Write(folder, "polyline16", Polyline16);
    Write(folder, "polylineto16", PolylineTo16);
    Write(folder, "polybezier16", PolyBezier16);
    Write(folder, "polybezierto16", PolyBezierTo16);
    Write(folder, "polypolyline16", PolyPolyline16);
    Write(folder, "polypolygon16", PolyPolygon16);
    Write(folder, "path-fill", PathFill);
    Write(folder, "path-stroke", PathStroke);
    Write(folder, "path-strokefill", PathStrokeAndFill);
    return 0;
}
