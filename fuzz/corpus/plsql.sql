DECLARE
  n NUMBER(5,2) := 1.5;
  s VARCHAR2(10);
  d DATE := SYSDATE;
  b BOOLEAN := n > 1;
  r kelmo_pcp.lote_entrada%ROWTYPE;
  c kelmo_pcp.lote_entrada.peso%TYPE;
  CURSOR cur (minimo NUMBER) IS SELECT id_lote_entrada, peso FROM kelmo_pcp.lote_entrada WHERE peso >= minimo;
  falta EXCEPTION;
  PRAGMA EXCEPTION_INIT(falta, -20001);
BEGIN
  SELECT * INTO r FROM kelmo_pcp.lote_entrada WHERE id_lote_entrada = 1;
  FOR i IN REVERSE 1..3 LOOP s := s || i; EXIT WHEN i = 2; END LOOP;
  FOR x IN cur(0) LOOP c := x.peso; END LOOP;
  OPEN cur(1); FETCH cur INTO n, c; IF cur%NOTFOUND THEN NULL; END IF; CLOSE cur;
  WHILE b LOOP b := NOT b; END LOOP;
  CASE WHEN n IS NULL THEN NULL; ELSE DBMS_OUTPUT.PUT_LINE(s || d); END CASE;
  UPDATE kelmo_pcp.lote_entrada SET peso = peso + n WHERE ROWNUM <= n;
  DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT);
  RAISE_APPLICATION_ERROR(-20001, 'x');
EXCEPTION
  WHEN falta THEN DBMS_OUTPUT.PUT_LINE(SQLCODE || SQLERRM);
  WHEN NO_DATA_FOUND OR ZERO_DIVIDE THEN RAISE;
  WHEN OTHERS THEN NULL;
END;
/
